import QtQuick
import QtQuick.Templates as T
import Marevo.Controls

// A category chip of the home screen's row: filled while it is the selection, outlined otherwise.
T.AbstractButton {
    id: chip
    required property string label
    required property string category
    required property bool selected
    objectName: "chip:" + label
    text: label
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    leftPadding: 16
    rightPadding: 16
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: 34
    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.checkable: true
    Accessible.checked: selected
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    contentItem: Text {
        text: chip.text
        font.pixelSize: Style.textSm
        font.weight: chip.selected ? Font.DemiBold : Font.Normal
        color: chip.selected ? Style.primaryText : Style.text
        verticalAlignment: Text.AlignVCenter
        horizontalAlignment: Text.AlignHCenter
    }
    background: Rectangle {
        radius: height / 2
        color: chip.selected ? (chip.hovered ? Style.primaryFillHover : Style.primaryFill)
                             : (chip.hovered ? Style.secondaryFillHover : Style.secondaryFill)
        border.width: chip.selected ? 0 : 1
        border.color: chip.hovered ? Style.borderStrong : Style.border
        Rectangle {
            anchors.fill: parent
            anchors.margins: -3
            radius: height / 2
            color: Style.transparent
            border.width: 2
            border.color: Style.focusRing
            visible: chip.visualFocus
        }
    }
}
