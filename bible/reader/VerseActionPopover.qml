import QtQuick
import QtQuick.Templates as T
import QtQuick.Controls as C
import Marevo.Controls
import Marevo.Bible
import Marevo.Client

// What can be done with the active verse: highlight it in one of five colours, remove its
// highlight, annotate it, save it to a collection. Signed-out readers are asked to sign in.
T.Popup {
    id: popover
    objectName: "verseActionPopover"
    property int verse: 0
    property string currentColor: ""
    property bool signedIn: AuthContext.isAuthenticated
    signal highlightChosen(string color)
    signal highlightRemoved()
    signal annotate()
    signal saveToCollection()

    readonly property var colors: [
        { value: "yellow", label: "Amarillo" },
        { value: "green", label: "Verde" },
        { value: "blue", label: "Azul" },
        { value: "pink", label: "Rosa" },
        { value: "orange", label: "Naranja" }
    ]

    // Presses on the chapter text are the text's own (a click on the active verse toggles it);
    // a press anywhere else closes the popover.
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutsideParent
    focus: true
    padding: 12
    implicitWidth: content.implicitWidth + leftPadding + rightPadding
    implicitHeight: content.implicitHeight + topPadding + bottomPadding

    enter: Transition { NumberAnimation { property: "opacity"; from: 0; to: 1; duration: Style.animationFast } }

    background: Rectangle {
        radius: Style.radius
        color: Style.surface
        border.width: 1
        border.color: Style.border
        Rectangle {
            z: -1
            anchors.fill: parent
            anchors.topMargin: 4
            anchors.leftMargin: -2
            anchors.rightMargin: -2
            anchors.bottomMargin: -6
            radius: Style.radius + 2
            color: Style.shadow
            opacity: 0.5
        }
    }

    contentItem: Item {
        implicitWidth: content.implicitWidth
        implicitHeight: content.implicitHeight
        Column {
            id: content
            spacing: 10

            Text {
                visible: !popover.signedIn
                width: 240
                wrapMode: Text.WordWrap
                text: "Inicia sesión para resaltar, anotar y guardar versículos"
                font.pixelSize: Style.textSm
                color: Style.textMuted
            }

            Row {
                visible: popover.signedIn
                spacing: 8
                Repeater {
                    model: popover.colors
                    delegate: T.AbstractButton {
                        id: swatch
                        required property var modelData
                        objectName: "swatch-" + modelData.value
                        width: 28
                        height: 28
                        hoverEnabled: true
                        focusPolicy: Qt.StrongFocus
                        Accessible.role: Accessible.Button
                        Accessible.name: "Resaltar " + modelData.label
                        C.ToolTip.visible: hovered
                        C.ToolTip.delay: 500
                        C.ToolTip.text: modelData.label
                        Keys.onReturnPressed: clicked()
                        Keys.onEnterPressed: clicked()
                        onClicked: popover.highlightChosen(modelData.value)
                        background: Rectangle {
                            radius: 14
                            color: BibleStyle.highlightSwatch[swatch.modelData.value]
                            scale: swatch.hovered ? 1.1 : 1
                            border.width: popover.currentColor === swatch.modelData.value || swatch.visualFocus ? 2 : 0
                            border.color: swatch.visualFocus ? Style.focusRing : Style.text
                        }
                    }
                }
            }

            Column {
                visible: popover.signedIn
                spacing: 2
                ActionRow {
                    objectName: "removeHighlight"
                    visible: popover.currentColor !== ""
                    iconName: "format_color_reset"
                    text: "Quitar resaltado"
                    onClicked: popover.highlightRemoved()
                }
                ActionRow {
                    objectName: "annotate"
                    iconName: "edit_note"
                    text: "Anotar"
                    onClicked: popover.annotate()
                }
                ActionRow {
                    objectName: "saveToCollection"
                    iconName: "bookmark_add"
                    text: "Guardar en colección"
                    onClicked: popover.saveToCollection()
                }
            }
        }
    }

    component ActionRow: T.AbstractButton {
        id: row
        property string iconName
        width: 200
        height: 34
        hoverEnabled: true
        focusPolicy: Qt.StrongFocus
        Accessible.role: Accessible.Button
        Accessible.name: text
        Keys.onReturnPressed: clicked()
        Keys.onEnterPressed: clicked()
        contentItem: Row {
            spacing: 8
            leftPadding: 8
            Icon {
                name: row.iconName
                size: 18
                color: Style.textMuted
                anchors.verticalCenter: parent.verticalCenter
            }
            Text {
                text: row.text
                font.pixelSize: Style.textSm
                color: Style.text
                anchors.verticalCenter: parent.verticalCenter
            }
        }
        background: Rectangle {
            radius: Style.radiusSm
            color: row.hovered || row.visualFocus ? Style.ghostFillHover : Style.transparent
        }
    }
}
