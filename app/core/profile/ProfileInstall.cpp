#include "ProfileInstall.h"

#include "BoundedFile.h"
#include "Profile.h"

#include <QFileInfo>
#include <QTemporaryFile>

#include <cstdio>

namespace QARN {

namespace {

// The file loads as a profile: a readable XML document with the profile's
// root, read through with its first variant.
bool loadsAsProfile(const QString& path)
{
    Profile candidate;
    if (!candidate.loadVariants(path))
        return false;
    const std::vector<ProfileVariant> variants = candidate.variants();
    return candidate.loadProfile(path, variants.empty() ? QString() : variants.front().id);
}

} // namespace

ProfileInstall installProfile(const QString& chosen, const QString& target)
{
    // A file that is no profile is refused as such, whatever the profile
    // directory allows.
    if (!loadsAsProfile(chosen))
        return ProfileInstall::NotAProfile;
    QByteArray bytes;
    if (readBoundedFile(chosen, XmlHandler::kMaxFileSize, bytes) != FileRead::Read)
        return ProfileInstall::NotAProfile;

    QTemporaryFile staged(QFileInfo(target).absolutePath() + QStringLiteral("/.Profile.xml.XXXXXX"));
    if (!staged.open() || staged.write(bytes) != bytes.size() || !staged.flush())
        return ProfileInstall::CopyFailed;
    staged.close();
    // Checked once more as staged: the chosen file may have changed since.
    if (!loadsAsProfile(staged.fileName()))
        return ProfileInstall::NotAProfile;

    std::printf("Copy profile to <%s>\n", target.toUtf8().constData());
    std::fflush(stdout);
    // Readable like any file the user saves; the temporary file is private.
    staged.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                          QFileDevice::ReadOther);
    // rename() replaces the target in one step; a failure leaves it whole.
    if (std::rename(QFile::encodeName(staged.fileName()).constData(), QFile::encodeName(target).constData()) != 0)
        return ProfileInstall::CopyFailed;
    staged.setAutoRemove(false);
    return ProfileInstall::Installed;
}

} // namespace QARN
