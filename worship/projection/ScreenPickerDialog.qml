import QtQuick
import QtQuick.Templates as T
import Marevo.Controls
import Marevo.Worship

// Chooses the monitor for the congregation display and opens it there. `projected` follows
// 800 ms after the display opened, so the control screen can send what it shows again.
Modal {
    id: dialog
    objectName: "screenPickerDialog"
    title: "Abrir pantalla de proyeccion"
    size: Modal.Medium
    signal projected()

    onOpenChanged: if (open) picker.open()
    onCloseRequested: open = false

    ScreenPicker {
        id: picker
        onProjected: dialog.projected()
    }

    Text {
        width: parent.width
        wrapMode: Text.Wrap
        text: "Selecciona donde mostrar la proyeccion"
        font.pixelSize: Style.textSm
        color: Style.textMuted
    }

    Alert {
        objectName: "screenPickerError"
        width: parent.width
        visible: picker.error !== ""
        variant: Alert.Error
        text: picker.error
    }

    Text {
        visible: picker.detecting
        text: "Detectando pantallas..."
        font.pixelSize: Style.textSm
        color: Style.textMuted
    }

    Column {
        objectName: "screenList"
        width: parent.width
        spacing: 8
        visible: !picker.detecting
        Repeater {
            model: picker.screens
            delegate: T.AbstractButton {
                id: row
                required property var modelData
                readonly property bool selected: picker.selectedId === modelData.id
                objectName: "screen-" + modelData.id
                width: parent.width
                height: 64
                hoverEnabled: true
                focusPolicy: Qt.StrongFocus
                Accessible.role: Accessible.RadioButton
                Accessible.name: modelData.label + ", " + modelData.width + " x " + modelData.height
                                 + (modelData.isPrimary ? ", Principal" : "")
                Accessible.checked: selected
                Keys.onReturnPressed: clicked()
                Keys.onSpacePressed: clicked()
                onClicked: picker.selectedId = modelData.id
                contentItem: Item {
                    Icon {
                        id: kind
                        name: row.modelData.isInternal ? "laptop" : "desktop_windows"
                        size: 28
                        color: row.selected ? Style.accent : Style.textMuted
                        anchors.left: parent.left
                        anchors.leftMargin: 14
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    Column {
                        anchors.left: kind.right
                        anchors.leftMargin: 14
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 2
                        Row {
                            spacing: 8
                            Text {
                                text: row.modelData.label
                                font.pixelSize: Style.textBase
                                font.weight: Font.DemiBold
                                color: Style.text
                            }
                            Rectangle {
                                visible: row.modelData.isPrimary
                                height: 20
                                width: primary.implicitWidth + 14
                                radius: Style.radiusPill
                                color: Style.surfaceMuted
                                border.width: 1
                                border.color: Style.border
                                anchors.verticalCenter: parent.verticalCenter
                                Text {
                                    id: primary
                                    anchors.centerIn: parent
                                    text: "Principal"
                                    font.pixelSize: Style.textXs
                                    color: Style.textMuted
                                }
                            }
                        }
                        Text {
                            text: row.modelData.width + " x " + row.modelData.height
                            font.pixelSize: Style.textSm
                            color: Style.textMuted
                        }
                    }
                    Icon {
                        visible: row.selected
                        name: "check_circle"
                        size: 22
                        color: Style.accent
                        anchors.right: parent.right
                        anchors.rightMargin: 14
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }
                background: Rectangle {
                    radius: Style.radius
                    color: row.selected ? Style.amberFill : (row.hovered ? Style.ghostFillHover : Style.surface)
                    border.width: row.selected || row.visualFocus ? 2 : 1
                    border.color: row.visualFocus ? Style.focusRing : (row.selected ? Style.accent : Style.border)
                }
            }
        }
    }

    footer: [
        Button {
            objectName: "redetectScreens"
            variant: Button.Ghost
            iconName: "refresh"
            text: "Redetectar"
            onClicked: picker.detect()
        },
        Button {
            objectName: "cancelScreens"
            variant: Button.Secondary
            text: "Cancelar"
            onClicked: dialog.open = false
        },
        Button {
            objectName: "projectScreen"
            text: "Proyectar"
            disabled: picker.selectedId === ""
            onClicked: if (picker.project()) dialog.open = false
        }
    ]
}
