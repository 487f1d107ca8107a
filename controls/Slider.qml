import QtQuick
import QtQuick.Templates as T
import Marevo.Controls

// A slider with its label above the track; the owner writes the value into the label
// ("Tamano (72px)"). The arrow keys move it one step; every move a user makes emits `moved`.
T.Slider {
    id: control
    property string label

    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    snapMode: T.Slider.SnapAlways
    opacity: enabled ? 1 : 0.5
    topPadding: label !== "" ? Math.ceil(Style.textSm * 1.4) + 6 : 0
    implicitWidth: 200
    implicitHeight: topPadding + 20
    Accessible.role: Accessible.Slider
    Accessible.name: label

    background: Item {
        Text {
            width: parent.width
            text: control.label
            visible: control.label !== ""
            font.pixelSize: Style.textSm
            font.weight: Font.Medium
            color: Style.text
            elide: Text.ElideRight
        }
        Rectangle {
            id: track
            x: control.leftPadding + 9
            y: control.topPadding + (control.availableHeight - height) / 2
            width: control.availableWidth - 18
            height: 4
            radius: 2
            color: Style.border
            Rectangle {
                width: control.visualPosition * parent.width
                height: parent.height
                radius: 2
                color: Style.accent
            }
        }
    }
    handle: Rectangle {
        x: control.leftPadding + control.visualPosition * (control.availableWidth - width)
        y: control.topPadding + (control.availableHeight - height) / 2
        width: 18
        height: 18
        radius: 9
        color: control.pressed ? Style.surfaceMuted : Style.surface
        border.width: 2
        border.color: Style.accent
        Rectangle {
            anchors.fill: parent
            anchors.margins: -4
            radius: width / 2
            color: Style.transparent
            border.width: 2
            border.color: Style.focusRing
            visible: control.visualFocus
        }
    }
}
