#pragma once

// Header only: pictures of a screen test's window for looking at the screens, taken only when the
// test's folder variable names a folder. The test links the host and controls libraries.
#include "AppearanceContext.h"
#include "HostAssets.h"

#include <QCoreApplication>
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QQuickWindow>

namespace marevo::test {

// The application's own fonts, as the executable sets them, when pictures will be taken.
inline void useApplicationFontsFor(const char *folderVariable)
{
    if (!qEnvironmentVariableIsSet(folderVariable))
        return;
    QString error;
    marevo::HostAssets::loadFonts(&error);
    QFont font(marevo::HostAssets::bodyFamily());
    font.setPixelSize(16);
    QGuiApplication::setFont(font);
}

// The window as "<name>-light.png" and "<name>-dark.png" in the folder the variable names, if any;
// the light theme is back afterwards.
inline void saveThemedShots(QQuickWindow *window, const char *folderVariable, const QString &name)
{
    const QString folder = qEnvironmentVariable(folderVariable);
    if (folder.isEmpty() || !window)
        return;
    for (const QString theme : {QStringLiteral("light"), QStringLiteral("dark")}) {
        AppearanceContext::instance()->setTheme(theme);
        QCoreApplication::processEvents();
        window->grabWindow().save(QDir(folder).filePath(name + u'-' + theme + QStringLiteral(".png")));
    }
    AppearanceContext::instance()->setTheme(QStringLiteral("light"));
}

} // namespace marevo::test
