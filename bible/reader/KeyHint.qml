import QtQuick
import Marevo.Controls

// A key drawn as a key cap, for shortcut hints.
Rectangle {
    property string key
    implicitWidth: label.implicitWidth + 12
    implicitHeight: label.implicitHeight + 4
    radius: 4
    color: Style.surfaceMuted
    border.width: 1
    border.color: Style.borderStrong
    Text {
        id: label
        anchors.centerIn: parent
        text: parent.key
        font.family: Style.monoFamily
        font.pixelSize: Style.textXs
        color: Style.textMuted
    }
}
