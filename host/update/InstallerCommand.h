#pragma once

#include <QString>
#include <QStringList>

namespace marevo::update {

enum class InstallerKind { Nsis, Msi };

struct InstallerCommand
{
    QString program;
    QStringList arguments; // one entry per argument, before any command-line quoting
};

// The command that installs a downloaded package and starts the application again with
// appArguments.
// Nsis: <installerPath> /P /R /UPDATE /ARGS <appArguments...>
// Msi:  <systemRoot>\System32\msiexec.exe (or msiexec.exe from the search path when systemRoot is
//       empty) /i <installerPath> /passive /promptrestart AUTOLAUNCHAPP=True LAUNCHAPPARGS=<args>
//       where <args> is a command line for the application: each argument in double quotes, with
//       the escaping the program's start-up code undoes (CommandLineToArgvW / the C runtime):
//       a quote becomes \" and backslashes are doubled where they precede a quote, including the
//       closing one. Doubling quotes ("") is msiexec's own rule for property values; it belongs to
//       the next layer (msiexecCommandLine), not to the value.
InstallerCommand installerCommand(InstallerKind kind, const QString &installerPath,
    const QStringList &appArguments, const QString &systemRoot);

// One argument quoted for a program that splits its command line with the C runtime rules.
QString quoteWindowsArgument(const QString &argument);

// The argument string handed to CreateProcess/ShellExecute for installerCommand().arguments.
// Nsis: each argument quoted with quoteWindowsArgument; the installer passes the text after /ARGS
//       on unchanged, so the application splits it back into the same arguments.
// Msi:  msiexec's own rules: PROPERTY=value becomes PROPERTY="value" with each quote doubled when
//       the value is empty or holds a space or a quote; other arguments are quoted when they hold a
//       space. QProcess's default quoting (\") would not be understood by msiexec.
QString nativeArguments(InstallerKind kind, const QStringList &arguments);

} // namespace marevo::update
