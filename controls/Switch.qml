import QtQuick
import QtQuick.Templates as T
import Marevo.Controls

// An on/off switch with its label on the left; Space toggles it.
T.Switch {
    id: control
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    spacing: 12
    opacity: enabled ? 1 : 0.5
    implicitWidth: leftPadding + (contentItem ? contentItem.implicitWidth : 0) + spacing + indicator.width + rightPadding
    implicitHeight: Math.max(indicator.height, contentItem ? contentItem.implicitHeight : 0)
    Accessible.role: Accessible.CheckBox
    Accessible.name: text
    Accessible.checked: checked

    indicator: Rectangle {
        x: control.width - width - control.rightPadding
        y: (control.height - height) / 2
        width: 40
        height: 22
        radius: height / 2
        color: control.checked ? Style.accent : Style.borderStrong
        border.width: control.visualFocus ? 2 : 0
        border.color: Style.focusRing
        Rectangle {
            x: control.checked ? parent.width - width - 3 : 3
            y: 3
            width: 16
            height: 16
            radius: 8
            color: Style.white
            Behavior on x { NumberAnimation { duration: Style.animationFast } }
        }
    }
    contentItem: Text {
        rightPadding: control.indicator.width + control.spacing
        text: control.text
        font.pixelSize: Style.textSm
        color: Style.text
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.Wrap
    }
}
