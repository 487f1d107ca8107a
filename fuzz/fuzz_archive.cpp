// Update packages from the network: zip archives whose one installer or executable is taken out.
// Nothing may ever be written outside the folder given for it.
#include "FuzzCheck.h"
#include "PackageArchive.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>

using namespace marevo::update;

namespace {

// Every file and folder under root, relative to it.
QStringList everythingUnder(const QString &root)
{
    QStringList found;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
        QDirIterator::Subdirectories);
    while (it.hasNext())
        found.append(QDir(root).relativeFilePath(it.next()));
    return found;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QTemporaryDir root;
    FUZZ_CHECK(root.isValid());
    const QString zip = root.filePath(QStringLiteral("package.zip"));
    {
        QFile file(zip);
        FUZZ_CHECK(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    const QString out = root.filePath(QStringLiteral("out"));
    FUZZ_CHECK(QDir().mkpath(out));

    (void)detectKind(zip);
    QString installer, error;
    InstallerKind kind;
    if (extractInstaller(zip, out, &installer, &kind, &error))
        FUZZ_CHECK(QFileInfo(installer).absolutePath() == QDir(out).absolutePath());
    (void)extractEntry(
        zip, QStringLiteral("marevo"), QDir(out).filePath(QStringLiteral("marevo")), 1 << 20, &error);

    for (const QString &path : everythingUnder(root.path()))
        FUZZ_CHECK(path == u"package.zip" || path == u"out" || path.startsWith(u"out/"));
    return 0;
}
