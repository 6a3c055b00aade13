#include "TileFetcher.h"

#include "FileSystem/ReplaceFile.h"

#include <QCoreApplication>
#include <QHash>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <array>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <set>
#include <system_error>

namespace Tilvane {

namespace {

// One tile asked for: filled in on the network thread, waited for by the caller.
struct Job {
    QUrl url;
    QList<QSslCertificate> trusted;  // empty: the system's store
    bool tooLarge = false;
    bool timedOut = false;

    std::mutex mutex;
    std::condition_variable doneChanged;
    bool done = false;
    TileFetcher::Outcome outcome = TileFetcher::Outcome::Missing;
    QByteArray body;
    std::string why;

    // The first finish counts; later ones (a stop racing a reply) are ignored.
    void finish(TileFetcher::Outcome result, QByteArray bytes = QByteArray(), std::string reason = std::string())
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (done)
            return;
        done = true;
        outcome = result;
        body = std::move(bytes);
        why = std::move(reason);
        doneChanged.notify_all();
    }
    void wait()
    {
        std::unique_lock<std::mutex> lock(mutex);
        doneChanged.wait(lock, [this] { return done; });
    }
};

using JobPtr = std::shared_ptr<Job>;

// The server's own "no such tile" (or any other error status): asked for
// again later, without a word.
bool serverSaidNo(QNetworkReply::NetworkError error)
{
    return (error >= QNetworkReply::ContentAccessDenied && error <= QNetworkReply::UnknownContentError)
        || (error >= QNetworkReply::InternalServerError && error <= QNetworkReply::UnknownServerError);
}

// A tile server has no use for cookies, and a jar keeps every one it is
// given: none is kept, none is sent.
class NoCookies : public QNetworkCookieJar
{
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    QList<QNetworkCookie> cookiesForUrl(const QUrl&) const override { return {}; }
    bool setCookiesFromUrl(const QList<QNetworkCookie>&, const QUrl&) override { return false; }
};

// The failures told, each kind once: a user mends them in different places.
enum class Failure { Connection, Certificate, NotATile, Kinds };

// Whole or not at all. What stands at the tile's name and is no regular
// file is no tile, and in the tile directory no file of the user's: it is
// replaced (never opened, never followed), as an unreadable tile is.
bool store(const QByteArray& body, const std::string& path)
{
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    return ZOLT::FileSystem::replaceRegularFile(path, body.constData(), static_cast<std::size_t>(body.size()),
                                                ZOLT::FileSystem::ReplaceTarget::AnyButFolder)
        == ZOLT::FileSystem::FileReplace::Replaced;
}

} // namespace

// The owner's side (what callers share, under the mutex) and the network
// thread's side (the client, its replies and the closing flag, touched on
// that thread only).
class TileFetcher::Side
{
public:
    Side() { context.moveToThread(&thread); }

    std::mutex mutex;
    bool started = false;
    bool stopped = false;
    bool toldNoApplication = false;
    std::array<bool, static_cast<std::size_t>(Failure::Kinds)> told{};
    QList<QSslCertificate> trusted;
    std::set<JobPtr> pending;  // handed to the network thread, not yet done

    QThread thread;
    QObject context;  // lives on the network thread

    // Network thread.
    void begin(const JobPtr& job);
    void complete(QNetworkReply* reply);
    void close();
    // Any thread.
    void tellOnce(Failure kind, const std::string& line);

private:
    QNetworkAccessManager* m_manager = nullptr;
    QHash<QNetworkReply*, JobPtr> m_active;
    bool m_closing = false;
};

void TileFetcher::Side::tellOnce(Failure kind, const std::string& line)
{
    std::lock_guard<std::mutex> lock(mutex);
    bool& toldKind = told[static_cast<std::size_t>(kind)];
    if (toldKind)
        return;
    toldKind = true;
    std::printf("TilvaneMap: %s\n", line.c_str());
}

void TileFetcher::Side::begin(const JobPtr& job)
{
    if (m_closing) {
        job->finish(Outcome::Missing);
        return;
    }
    if (!m_manager) {
        m_manager = new QNetworkAccessManager(&context);
        m_manager->setCookieJar(new NoCookies(m_manager));
    }

    QNetworkRequest request(job->url);
    request.setHeader(QNetworkRequest::UserAgentHeader, QByteArray(kUserAgent));
    // Tiles come compressed already; an encoded reply would only be
    // inflated here without a bound.
    request.setRawHeader("Accept-Encoding", "identity");
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(kMaxRedirects);
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    if (!job->trusted.isEmpty())
        tls.setCaCertificates(job->trusted);
    request.setSslConfiguration(tls);

    QNetworkReply* reply = m_manager->get(request);
    m_active.insert(reply, job);
    auto* deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    QObject::connect(deadline, &QTimer::timeout, reply, [reply, job] {
        job->timedOut = true;
        reply->abort();
    });
    deadline->start(static_cast<int>(kTimeoutMs));
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, job] {
        bool known = false;
        const qlonglong length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
        if (known && length > static_cast<qlonglong>(kMaxTileFileBytes)) {
            job->tooLarge = true;
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, job] {
        // Read as it comes, so the body never grows past a tile.
        const QByteArray bytes = reply->read(static_cast<qint64>(kMaxTileFileBytes) + 1);
        QByteArray& body = job->body;
        body.append(bytes);
        if (static_cast<std::size_t>(body.size()) > kMaxTileFileBytes) {
            job->tooLarge = true;
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::finished, &context, [this, reply] { complete(reply); });
}

void TileFetcher::Side::complete(QNetworkReply* reply)
{
    const JobPtr job = m_active.take(reply);
    reply->deleteLater();
    if (!job)
        return;
    // The job's body is only touched on this thread until finish hands it over.
    QByteArray body = std::move(job->body);
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (job->tooLarge) {
        job->finish(Outcome::Refused, QByteArray(), "larger than a tile");
    } else if (reply->error() == QNetworkReply::NoError && status.toInt() == 200 && !body.isEmpty()) {
        job->finish(Outcome::Stored, std::move(body));
    } else if (m_closing || (status.isValid() && serverSaidNo(reply->error()))
               || reply->error() == QNetworkReply::NoError) {
        job->finish(Outcome::Missing);
    } else {
        const std::string reason = job->timedOut ? "no reply within " + std::to_string(kTimeoutMs / 1000) + " s"
                                                 : reply->errorString().toStdString();
        const Failure kind = reply->error() == QNetworkReply::SslHandshakeFailedError ? Failure::Certificate
                                                                                       : Failure::Connection;
        tellOnce(kind, "tiles from " + job->url.host().toStdString() + " not fetched: " + reason);
        job->finish(Outcome::Missing);
    }
}

void TileFetcher::Side::close()
{
    m_closing = true;
    const QList<QNetworkReply*> replies = m_active.keys();
    for (QNetworkReply* reply : replies)
        reply->abort();  // finishes its job through complete()
    for (const JobPtr& job : m_active)
        job->finish(Outcome::Missing);
    m_active.clear();
    delete m_manager;
    m_manager = nullptr;
}

TileFetcher::TileFetcher()
    : m_side(std::make_unique<Side>())
{
}

TileFetcher::~TileFetcher()
{
    stop();
}

bool TileFetcher::setTrustedCertificates(const std::string& pemFile)
{
    const QList<QSslCertificate> certificates = QSslCertificate::fromPath(QString::fromStdString(pemFile));
    if (certificates.isEmpty())
        return false;
    std::lock_guard<std::mutex> lock(m_side->mutex);
    m_side->trusted = certificates;
    return true;
}

TileFetcher::Outcome TileFetcher::fetch(const std::string& url, const std::string& path, TileImage& image)
{
    Side& side = *m_side;
    const JobPtr job = std::make_shared<Job>();
    job->url = QUrl(QString::fromStdString(url));
    {
        std::lock_guard<std::mutex> lock(side.mutex);
        if (side.stopped)
            return Outcome::Missing;
        if (!QCoreApplication::instance()) {
            if (!side.toldNoApplication)
                std::printf("TilvaneMap: tiles are not fetched without a Qt application\n");
            side.toldNoApplication = true;
            return Outcome::Missing;
        }
        if (!side.started) {
            side.thread.setObjectName(QStringLiteral("TilvaneMap tiles"));
            side.thread.start();
            side.started = true;
        }
        job->trusted = side.trusted;
        side.pending.insert(job);
    }
    QMetaObject::invokeMethod(&side.context, [&side, job] { side.begin(job); }, Qt::QueuedConnection);
    job->wait();
    {
        std::lock_guard<std::mutex> lock(side.mutex);
        side.pending.erase(job);
    }
    if (job->outcome == Outcome::Missing)
        return Outcome::Missing;
    // A page from a portal or a proxy, or a tile cut short, is no tile: it
    // is neither shown nor stored.
    std::string why = job->why;
    TileImage decoded;
    if (job->outcome == Outcome::Refused
        || !decodeTile(reinterpret_cast<const unsigned char*>(job->body.constData()),
                       static_cast<std::size_t>(job->body.size()), decoded, why)) {
        side.tellOnce(Failure::NotATile, "tile " + url + " skipped: " + why);
        return Outcome::Refused;
    }
    if (!store(job->body, path))
        return Outcome::Missing;
    image = std::move(decoded);
    return Outcome::Stored;
}

void TileFetcher::stop()
{
    Side& side = *m_side;
    bool running = false;
    {
        std::lock_guard<std::mutex> lock(side.mutex);
        if (side.stopped)
            return;
        side.stopped = true;
        running = side.started;
    }
    if (running) {
        QMetaObject::invokeMethod(&side.context, [&side] { side.close(); }, Qt::BlockingQueuedConnection);
        side.thread.quit();
        side.thread.wait();
    }
    // Jobs whose start never reached the network thread.
    std::lock_guard<std::mutex> lock(side.mutex);
    for (const JobPtr& job : side.pending)
        job->finish(Outcome::Missing);
}

} // namespace Tilvane
