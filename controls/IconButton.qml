import QtQuick
import QtQuick.Templates as T
import QtQuick.Controls.Basic as C
import Marevo.Controls

// A button that shows only an icon; its text is the accessible name and the tooltip.
T.AbstractButton {
    id: control
    property string iconName
    property real iconSize: 20
    property bool danger: false
    property color iconColor: danger ? Style.danger : Style.text
    implicitWidth: 36
    implicitHeight: 36
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    opacity: enabled ? 1 : 0.5
    Accessible.role: Accessible.Button
    Accessible.name: text
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    C.ToolTip.visible: hovered && text !== ""
    C.ToolTip.text: text
    C.ToolTip.delay: 300

    contentItem: Icon {
        name: control.iconName
        size: control.iconSize
        color: control.iconColor
    }
    background: Rectangle {
        radius: Style.radiusSm
        color: control.down || control.hovered ? Style.ghostFillHover : Style.transparent
        border.width: control.visualFocus ? 2 : 0
        border.color: Style.focusRing
    }
}
