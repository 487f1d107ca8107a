import QtQuick
import QtQuick.Templates as T
import Marevo.Controls

// A labelled row of exclusive choices ({value, label}); `value` is the chosen one's, none chosen
// when it matches no row. Each choice is a button announced as a radio button.
Column {
    id: root
    property string label
    property var options: []
    property string value
    property bool disabled: false
    signal activated(string value)
    spacing: 6

    Text { text: root.label; color: Style.text; font.pixelSize: Style.textSm; font.weight: Font.Medium }
    Row {
        spacing: 6
        Accessible.role: Accessible.Grouping
        Accessible.name: root.label
        Repeater {
            model: root.options
            T.AbstractButton {
                id: choice
                required property var modelData
                readonly property bool chosen: modelData.value === root.value
                objectName: "choice:" + modelData.value
                enabled: !root.disabled
                focusPolicy: Qt.StrongFocus
                implicitHeight: 36
                implicitWidth: implicitContentWidth + 28
                opacity: enabled ? 1 : 0.6
                Accessible.role: Accessible.RadioButton
                Accessible.name: modelData.label
                Accessible.checked: chosen
                onClicked: root.activated(modelData.value)
                Keys.onSpacePressed: clicked()
                Keys.onReturnPressed: clicked()
                background: Rectangle {
                    radius: Style.radius
                    color: choice.chosen ? Style.amberFill : Style.surface
                    border.width: choice.activeFocus ? 2 : 1
                    border.color: choice.activeFocus ? Style.focusRing : (choice.chosen ? Style.accent : Style.borderStrong)
                }
                contentItem: Text {
                    text: choice.modelData.label
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    color: Style.text
                    font.pixelSize: Style.textSm
                    font.weight: choice.chosen ? Font.DemiBold : Font.Normal
                }
            }
        }
    }
}
