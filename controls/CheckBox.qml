import QtQuick
import QtQuick.Templates as T
import Marevo.Controls

// A check box with its label on the right; Space toggles it.
T.CheckBox {
    id: control
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    spacing: 10
    opacity: enabled ? 1 : 0.5
    implicitWidth: leftPadding + indicator.width + spacing + contentItem.implicitWidth + rightPadding
    implicitHeight: Math.max(indicator.height, contentItem.implicitHeight)
    Accessible.role: Accessible.CheckBox
    Accessible.name: text
    Accessible.checked: checked

    indicator: Rectangle {
        x: control.leftPadding
        y: (control.height - height) / 2
        width: 20
        height: 20
        radius: Style.radiusSm - 1
        color: control.checked ? Style.accent : Style.surface
        border.width: control.checked ? 0 : 1
        border.color: control.hovered ? Style.textMuted : Style.borderStrong
        Icon {
            anchors.centerIn: parent
            visible: control.checked
            name: "check"
            size: 16
            color: Style.dark ? Style.stone900 : Style.white
        }
        Rectangle {
            anchors.fill: parent
            anchors.margins: -3
            radius: parent.radius + 3
            color: Style.transparent
            border.width: 2
            border.color: Style.focusRing
            visible: control.visualFocus
        }
    }
    contentItem: Text {
        leftPadding: control.indicator.width + control.spacing
        text: control.text
        font.pixelSize: Style.textSm
        color: Style.text
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.Wrap
    }
}
