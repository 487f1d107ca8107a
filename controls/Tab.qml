import QtQuick
import QtQuick.Templates as T
import Marevo.Controls

// One tab of a row of tabs: the current one is underlined and announced as selected.
T.TabButton {
    id: control
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    padding: 10
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    font.pixelSize: Style.textSm
    font.weight: checked ? Font.DemiBold : Font.Normal
    Accessible.role: Accessible.PageTab
    Accessible.name: text
    Accessible.selected: checked

    contentItem: Text {
        text: control.text
        font: control.font
        color: control.checked ? Style.text : Style.textMuted
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    background: Item {
        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: 2
            color: control.checked ? Style.accent : (control.hovered ? Style.border : Style.transparent)
        }
        Rectangle {
            anchors.fill: parent
            visible: control.visualFocus
            color: Style.transparent
            radius: Style.radiusSm
            border.width: 2
            border.color: Style.focusRing
        }
    }
}
