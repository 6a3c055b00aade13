#include "StyleHandler.h"

#include "BoundedFile.h"

#include <QByteArray>

#include <cstdio>

namespace {

using QARN::FileRead;
using QARN::readBoundedFile;

// Style sheets are a few kilobytes; a file far beyond that is no sheet.
constexpr qint64 kMaxStyleBytes = 16 * 1024 * 1024;

bool isIdentifierChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('-');
}

// Index just past a quoted string starting at `start` (the quote itself);
// an unterminated string ends at the line's end, as in CSS.
int skipQuoted(const QString& text, int start)
{
    const QChar quote = text[start];
    int i = start + 1;
    while (i < text.size()) {
        const QChar c = text[i];
        if (c == QLatin1Char('\\') && i + 1 < text.size()) {
            i += 2;
            continue;
        }
        if (c == QLatin1Char('\n'))
            return i;
        ++i;
        if (c == quote)
            return i;
    }
    return i;
}

bool startsUrl(const QString& text, int i)
{
    if (i > 0 && isIdentifierChar(text[i - 1]))
        return false;
    return text.midRef(i, 4).compare(QLatin1String("url("), Qt::CaseInsensitive) == 0;
}

// Index just past the ")" closing a url( starting at `start`; quotes inside
// are honoured, and an unclosed value ends at the line's end.
int skipUrl(const QString& text, int start)
{
    int i = start + 4;
    while (i < text.size()) {
        const QChar c = text[i];
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            i = skipQuoted(text, i);
            continue;
        }
        if (c == QLatin1Char('\n'))
            return i;
        ++i;
        if (c == QLatin1Char(')'))
            return i;
    }
    return i;
}

// Drops "/* ... */" (across lines) and "//" up to the end of its line.
// Addresses such as url(http://host/x) or "a//b" in quotes are values, not
// comments, so quoted strings and url(...) are copied untouched. An
// unterminated "/*" is kept as text.
QString removeComments(const QString& text)
{
    QString out;
    out.reserve(text.size());
    int i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const int end = skipQuoted(text, i);
            out += text.midRef(i, end - i);
            i = end;
        } else if ((c == QLatin1Char('u') || c == QLatin1Char('U')) && startsUrl(text, i)) {
            const int end = skipUrl(text, i);
            out += text.midRef(i, end - i);
            i = end;
        } else if (c == QLatin1Char('/') && i + 1 < text.size() && text[i + 1] == QLatin1Char('*')) {
            const int close = text.indexOf(QLatin1String("*/"), i + 2);
            if (close < 0) {
                out += c;
                ++i;
            } else {
                i = close + 2;
            }
        } else if (c == QLatin1Char('/') && i + 1 < text.size() && text[i + 1] == QLatin1Char('/')) {
            const int newline = text.indexOf(QLatin1Char('\n'), i);
            i = newline < 0 ? text.size() : newline;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

QString sectionSelector(const QString& section)
{
    const int brace = section.indexOf(QLatin1Char('{'));
    return (brace < 0 ? section : section.left(brace)).trimmed();
}

// The text between the first "{" and the next "{" (or the end).
QString sectionBody(const QString& section)
{
    const int brace = section.indexOf(QLatin1Char('{'));
    if (brace < 0)
        return QString();
    const int next = section.indexOf(QLatin1Char('{'), brace + 1);
    const int length = next < 0 ? -1 : next - brace - 1;
    return section.mid(brace + 1, length).trimmed();
}

// Calls `store(name, value)` for each ";"-terminated entry of the body; text
// after the last ";" is not an entry. The value is everything after the
// first ":", so gradients such as "stop:0 ..." stay whole.
template <typename Store>
void forEachEntry(const QString& body, Store store)
{
    const QVector<QStringRef> pieces = body.splitRef(QLatin1Char(';'));
    for (int j = 0; j + 1 < pieces.size(); ++j) {
        const QStringRef& piece = pieces.at(j);
        const int colon = piece.indexOf(QLatin1Char(':'));
        if (colon < 0)
            store(piece.trimmed().toString(), QString());
        else
            store(piece.left(colon).trimmed().toString(), piece.mid(colon + 1).trimmed().toString());
    }
}

// Index just past the n-th "}" of the text (the text's start for n = 0), or
// -1 when it holds fewer.
int pastBrace(const QString& text, int n)
{
    int at = 0;
    for (int k = 0; k < n; ++k) {
        const int brace = text.indexOf(QLatin1Char('}'), at);
        if (brace < 0)
            return -1;
        at = brace + 1;
    }
    return at;
}

} // namespace

StyleHandler& StyleHandler::instance()
{
    static StyleHandler handler;
    return handler;
}

void StyleHandler::resetForTests()
{
    instance() = StyleHandler();
}

QString StyleHandler::readStyle(const QString& path)
{
    QByteArray bytes;
    switch (readBoundedFile(path, kMaxStyleBytes, bytes, QIODevice::Text)) {
    case FileRead::Read:
        break;
    case FileRead::NotOpened:
        // Also a FIFO or device, which would block or never end.
        return mStyleSheet;
    case FileRead::TooLarge:
        std::printf("StyleHandler::readStyle style sheet larger than %lld bytes <%s>\n",
                    static_cast<long long>(kMaxStyleBytes), path.toUtf8().constData());
        std::fflush(stdout);
        return mStyleSheet;
    }

    mStyleSheet = removeComments(QString::fromUtf8(bytes.constData()));
    mSheetHasUses = mStyleSheet.contains(QLatin1String("$("));

    // Sections are taken from the current sheet each time, so a substitution
    // made by an earlier "Variables" section is seen by later ones. Each is
    // found from where the previous one ended (searching from the start for
    // every section made large sheets take minutes); only a substitution
    // moves the text, and then the place is found again.
    const int sections = mStyleSheet.count(QLatin1Char('}'));
    int from = 0;
    for (int i = 0; i < sections; ++i) {
        const int brace = from < 0 ? -1 : mStyleSheet.indexOf(QLatin1Char('}'), from);
        const QString section = from < 0 ? QString() : mStyleSheet.mid(from, brace < 0 ? -1 : brace - from);
        const QString before = mStyleSheet;
        readSection(section);
        if (mStyleSheet.isSharedWith(before))
            from = brace < 0 ? -1 : brace + 1;
        else
            from = pastBrace(mStyleSheet, i + 1);
    }
    return mStyleSheet;
}

QString StyleHandler::styleSheet() const
{
    return mStyleSheet;
}

void StyleHandler::readSection(const QString& section)
{
    if (sectionSelector(section) == QLatin1String("Variables"))
        readVariables(section);
    else
        readEntry(section);
}

void StyleHandler::readVariables(const QString& section)
{
    forEachEntry(sectionBody(section), [this](const QString& name, const QString& value) {
        mVariables[name] = value;
    });
    // Every use begins with "$(": a sheet without one has nothing to replace,
    // and a sheet of many "Variables" sections is not scanned for each.
    if (!mSheetHasUses)
        return;
    for (auto it = mVariables.constBegin(); it != mVariables.constEnd(); ++it)
        mStyleSheet.replace(QLatin1String("$(") + it.key() + QLatin1Char(')'), it.value(), Qt::CaseSensitive);
    mSheetHasUses = mStyleSheet.contains(QLatin1String("$("));
}

void StyleHandler::readEntry(const QString& section)
{
    const QString selector = sectionSelector(section);
    forEachEntry(sectionBody(section), [this, &selector](const QString& name, const QString& value) {
        mStyles[selector].properties[name] = value;
    });
}

QString StyleHandler::getParameter(const QString& name)
{
    return mVariables[name];
}
