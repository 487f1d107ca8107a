import QtQuick
import Marevo.Controls

// A plan's progress as a thin bar filled to `percent` (0 to 100).
Rectangle {
    id: bar
    property int percent: 0
    implicitHeight: 8
    radius: height / 2
    color: Style.surfaceMuted
    border.width: Style.dark ? 0 : 1
    border.color: Style.border
    Accessible.role: Accessible.ProgressBar
    Accessible.name: percent + "%"
    Rectangle {
        width: parent.width * Math.max(0, Math.min(100, bar.percent)) / 100
        height: parent.height
        radius: parent.radius
        color: Style.accent
        visible: width > 0
    }
}
