/*
 * Builds the program and argument list that reinstall the application from a downloaded NSIS or
 * MSI package, and turns such a list into one Windows command-line string. installerCommand picks
 * the program and fixed switches; for MSI it packs the application's own arguments into a single
 * LAUNCHAPPARGS value using C-runtime escaping. nativeArguments then quotes each list entry for
 * its target: C-runtime rules for NSIS, msiexec's doubled-quote rules for MSI. For MSI the two
 * escaping layers stack in that order.
 */
#include "InstallerCommand.h"

namespace marevo::update {

namespace {

// Inside double quotes, per the C runtime: backslashes count only before a quote, where each must
// be doubled; a quote itself is preceded by one more backslash.
QString escapeInsideQuotes(const QString &argument)
{
    QString out;
    // Backslashes are held back and counted, because how many get written depends on the character
    // that follows them.
    qsizetype backslashes = 0;
    for (QChar c : argument) {
        if (c == u'\\') {
            ++backslashes;
            continue;
        }
        if (c == u'"') {
            // Each held backslash is doubled and one more escapes the quote itself, so n
            // backslashes before a quote become 2n+1. Example: a\"b (a, one backslash, a quote, b)
            // gives a\\\"b.
            out += QString(backslashes * 2 + 1, u'\\');
            out += u'"';
        } else {
            // Backslashes that do not precede a quote are literal and are written unchanged.
            out += QString(backslashes, u'\\');
            out += c;
        }
        backslashes = 0;
    }
    // The closing quote follows: trailing backslashes are doubled too.
    out += QString(backslashes * 2, u'\\');
    return out;
}

bool needsQuotes(const QString &text)
{
    // An empty argument must be written as a pair of quotes, or it would vanish from the command
    // line.
    if (text.isEmpty())
        return true;
    for (QChar c : text) {
        if (c == u' ' || c == u'\t' || c == u'\n' || c == u'\v' || c == u'"')
            return true;
    }
    return false;
}

QString msiexecQuote(const QString &text)
{
    QString doubled = text;
    doubled.replace(u'"', QStringLiteral("\"\""));
    return u'"' + doubled + u'"';
}

// An msiexec public property assignment: NAME=value with NAME made of letters, digits, '_' and
// '.', not starting with a digit or '.'.
qsizetype propertyNameLength(const QString &argument)
{
    const qsizetype eq = argument.indexOf(u'=');
    // A result of eq <= 0 rejects both a missing '=' and an empty name such as =x.
    if (eq <= 0)
        return -1;
    for (qsizetype i = 0; i < eq; ++i) {
        const QChar c = argument.at(i);
        const bool letter = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
        const bool other = (c >= u'0' && c <= u'9') || c == u'.';
        // Digits and '.' are accepted only after the first character of the name.
        if (!letter && !(i > 0 && other))
            return -1;
    }
    return eq;
}

} // namespace

QString quoteWindowsArgument(const QString &argument)
{
    if (!needsQuotes(argument))
        return argument;
    return u'"' + escapeInsideQuotes(argument) + u'"';
}

InstallerCommand installerCommand(InstallerKind kind, const QString &installerPath,
    const QStringList &appArguments, const QString &systemRoot)
{
    InstallerCommand command;
    // NSIS gets the application arguments as separate entries after /ARGS; quoting them is left to
    // nativeArguments.
    if (kind == InstallerKind::Nsis) {
        command.program = installerPath;
        command.arguments = {
            QStringLiteral("/P"), QStringLiteral("/R"), QStringLiteral("/UPDATE"), QStringLiteral("/ARGS")};
        command.arguments += appArguments;
        return command;
    }

    QString root = systemRoot;
    while (root.endsWith(u'\\') || root.endsWith(u'/'))
        root.chop(1);
    command.program
        = root.isEmpty() ? QStringLiteral("msiexec.exe") : root + QStringLiteral("\\System32\\msiexec.exe");
    QStringList quoted;
    for (const QString &a : appArguments)
        quoted << u'"' + escapeInsideQuotes(a) + u'"';
    command.arguments
        = {QStringLiteral("/i"), installerPath, QStringLiteral("/passive"), QStringLiteral("/promptrestart"),
            QStringLiteral("AUTOLAUNCHAPP=True"), QStringLiteral("LAUNCHAPPARGS=") + quoted.join(u' ')};
    return command;
}

QString nativeArguments(InstallerKind kind, const QStringList &arguments)
{
    QStringList parts;
    for (const QString &a : arguments) {
        if (kind == InstallerKind::Nsis) {
            parts << quoteWindowsArgument(a);
            continue;
        }
        // For NAME=value only the value is quoted and the name stays bare. Example:
        // LAUNCHAPPARGS="x" becomes LAUNCHAPPARGS="""x""", because the value holds a quote.
        const qsizetype name = propertyNameLength(a);
        if (name > 0) {
            const QString value = a.mid(name + 1);
            parts << (needsQuotes(value) ? a.left(name + 1) + msiexecQuote(value) : a);
        } else {
            parts << (needsQuotes(a) ? msiexecQuote(a) : a);
        }
    }
    return parts.join(u' ');
}

} // namespace marevo::update
