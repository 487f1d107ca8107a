/*
 * Holds the monitor-picking state for QML. open() clears the error and the selection, then calls
 * detect(). detect() snapshots the current screens as variant maps and either keeps the chosen id
 * or preselects one. project() looks the chosen id up in that snapshot and asks the shared
 * ProjectionWindows instance to open a display there; on success it starts a single-shot timer
 * whose timeout emits projected. m_screens is the only link between detect() and project(), so
 * project() sees the monitors as of the last detect().
 */
#include "ScreenPicker.h"

#include "ProjectionWindows.h"
#include "ScreenPlacement.h"

#include <QRect>

ScreenPicker::ScreenPicker(QObject *parent)
    : QObject(parent)
{
    // Single-shot, so each successful project() gives one projected signal kReportDelayMs after
    // its latest start(); calling start() again before the timeout pushes the signal back.
    m_report.setSingleShot(true);
    m_report.setInterval(kReportDelayMs);
    connect(&m_report, &QTimer::timeout, this, &ScreenPicker::projected);
    // A monitor plugged or unplugged while the picker is up shows at once.
    connect(ProjectionWindows::instance(), &ProjectionWindows::screensChanged, this, &ScreenPicker::detect);
}

void ScreenPicker::select(const QString &id)
{
    // An equal id returns early, so selectionChanged fires only on a real change; QML writes to
    // selectedId also arrive here.
    if (id == m_selectedId)
        return;
    m_selectedId = id;
    emit selectionChanged();
}

void ScreenPicker::setError(const QString &error)
{
    if (error == m_error)
        return;
    m_error = error;
    emit errorChanged();
}

void ScreenPicker::open()
{
    setError(QString());
    // Ids are positions: an earlier choice may name another monitor by now, so every opening
    // preselects afresh.
    select(QString());
    detect();
}

void ScreenPicker::detect()
{
    // The first emit lets bindings read detecting as true before the scan; the second publishes
    // the new list with detecting back to false.
    m_detecting = true;
    emit screensChanged();
    const QList<marevo::worship::ScreenDescriptor> found
        = marevo::worship::describeScreens(ProjectionWindows::currentScreens());
    m_screens = ProjectionWindows::toVariantList(found);
    m_detecting = false;
    emit screensChanged();
    // Keep a choice that is still there; otherwise the preselection.
    for (const marevo::worship::ScreenDescriptor &d : found) {
        if (d.id == m_selectedId)
            return;
    }
    // Example: screen-0 and screen-1, with screen-1 not built-in, gives index 1, so screen-1 is
    // selected; an empty list gives -1 and clears the selection.
    const int index = marevo::worship::preselectedScreen(found);
    select(index < 0 ? QString() : found.at(index).id);
}

bool ScreenPicker::project()
{
    if (m_selectedId.isEmpty())
        return false;
    std::optional<QRect> screen;
    // Matches by id against the last detected list; when no entry matches, screen stays empty and
    // is passed on that way.
    for (const QVariant &value : std::as_const(m_screens)) {
        const QVariantMap d = value.toMap();
        if (d.value(QStringLiteral("id")).toString() == m_selectedId) {
            // The rectangle is in the descriptor's device pixels, as describeScreens wrote them.
            screen = QRect(d.value(QStringLiteral("left")).toInt(), d.value(QStringLiteral("top")).toInt(),
                d.value(QStringLiteral("width")).toInt(), d.value(QStringLiteral("height")).toInt());
        }
    }
    const QString error = ProjectionWindows::instance()->openDisplay(screen);
    if (!error.isEmpty()) {
        // The detailed error goes to the log; the user only sees the fixed message set below.
        qWarning("projection window: %s", qPrintable(error));
        setError(QStringLiteral(
            "No se pudo abrir la pantalla de proyección. Verifica el monitor e inténtalo de nuevo."));
        return false;
    }
    setError(QString());
    m_report.start();
    return true;
}
