import QtQuick
import QtQuick.Templates as T
import Marevo.Controls
import Marevo.Worship

// "Agregar elemento": the four item types, each with its description. The owner acts on `chosen`.
Item {
    id: menu
    signal chosen(string type)
    implicitWidth: button.implicitWidth
    implicitHeight: button.implicitHeight

    Button {
        id: button
        objectName: "addItem"
        variant: Button.Secondary
        iconName: "add"
        text: "Agregar elemento"
        onClicked: popup.open()
    }
    T.Popup {
        id: popup
        objectName: "addItemMenu"
        y: button.height + 6
        width: 320
        padding: 6
        focus: true
        closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutside
        onOpened: options.itemAt(0).forceActiveFocus()
        background: Rectangle {
            radius: Style.radiusLg
            color: Style.surface
            border.color: Style.border
        }
        contentItem: Column {
            Repeater {
                id: options
                model: ["song", "bible", "blank", "custom"]
                delegate: T.AbstractButton {
                    id: option
                    required property string modelData
                    required property int index
                    objectName: "addItem_" + modelData
                    width: popup.availableWidth
                    implicitHeight: 56
                    readonly property var info: PlanningTexts.itemType(modelData)
                    Accessible.name: info.label
                    Accessible.description: info.description
                    KeyNavigation.down: index < 3 ? options.itemAt(index + 1) : null
                    KeyNavigation.up: index > 0 ? options.itemAt(index - 1) : null
                    Keys.onReturnPressed: clicked()
                    onClicked: { popup.close(); menu.chosen(modelData) }
                    background: Rectangle {
                        radius: Style.radius
                        color: option.hovered || option.activeFocus ? Style.surfaceMuted : "transparent"
                    }
                    contentItem: Row {
                        leftPadding: 10
                        spacing: 12
                        Icon { name: option.info.icon; size: 20; color: Style.accent; anchors.verticalCenter: parent.verticalCenter }
                        Column {
                            anchors.verticalCenter: parent.verticalCenter
                            Text { text: option.info.label; color: Style.text; font.pixelSize: Style.textSm; font.weight: Font.Medium }
                            Text { text: option.info.description; color: Style.textMuted; font.pixelSize: Style.textXs }
                        }
                    }
                }
            }
        }
    }
}
