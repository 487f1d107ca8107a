import QtQuick
import QtQuick.Templates as T
import Marevo.Controls
import Marevo.Community

// The lesson's assistant, fixed at the window's bottom right. It lives while it is open: each
// opening starts a new conversation tied to the lesson.
Item {
    id: widget
    required property string organizationId
    required property string lessonId
    signal closeRequested()

    AiPanelController {
        id: panel
        objectName: "aiPanel"
        organizationId: widget.organizationId
        lessonId: widget.lessonId
        onFocusInput: question.takeFocus()
    }

    T.Popup {
        id: popup
        objectName: "aiPanelPopup"
        parent: T.Overlay.overlay
        visible: true
        modal: false
        focus: true
        closePolicy: T.Popup.NoAutoClose
        width: Math.min(384, parent ? parent.width - 32 : 384)
        height: Math.min(500, parent ? parent.height - 32 : 500)
        x: parent ? parent.width - width - 24 : 0
        y: parent ? parent.height - height - 24 : 0
        padding: 0
        Accessible.role: Accessible.Dialog
        Accessible.name: "Asistente IA"
        background: Rectangle {
            radius: Style.radiusLg
            color: Style.surface
            border.width: 1
            border.color: Style.border
            Rectangle { anchors.fill: parent; anchors.topMargin: 4; z: -1; radius: parent.radius; color: Style.shadow }
        }
        contentItem: Column {
            // Header
            Rectangle {
                width: parent.width
                height: 52
                radius: Style.radiusLg
                color: Style.cardDark
                Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: Style.radiusLg; color: Style.cardDark }
                Row {
                    x: 16
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 8
                    Icon { name: "auto_awesome"; size: 18; color: Style.amber400; anchors.verticalCenter: parent.verticalCenter }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Asistente IA"
                        color: Style.white
                        font.pixelSize: Style.textBase
                        font.weight: Font.DemiBold
                    }
                }
                IconButton {
                    objectName: "closeAssistant"
                    anchors.right: parent.right
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    iconName: "close"
                    text: "Cerrar asistente"
                    iconColor: Style.white
                    onClicked: widget.closeRequested()
                }
            }
            Item {
                width: parent.width
                height: popup.height - 52 - footer.height
                Row {
                    objectName: "aiStarting"
                    anchors.centerIn: parent
                    visible: panel.starting
                    spacing: 8
                    Text {
                        text: "Iniciando conversación..."
                        color: Style.textMuted
                        font.pixelSize: Style.textSm
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    TypingDots { anchors.verticalCenter: parent.verticalCenter }
                }
                AiMessageArea {
                    anchors.fill: parent
                    anchors.margins: 12
                    visible: !panel.starting
                    model: panel.messages
                    awaiting: panel.sending
                    dots: true
                    color: "transparent"
                    border.width: 0
                    emptyText: panel.errorText === "" ? "Escribe un mensaje para comenzar." : ""
                }
            }
            Column {
                id: footer
                width: parent.width
                padding: 12
                spacing: 8
                Text {
                    objectName: "aiPanelError"
                    visible: panel.errorText !== ""
                    width: parent.width - 24
                    wrapMode: Text.Wrap
                    text: panel.errorText
                    color: Style.fieldError
                    font.pixelSize: Style.textXs
                    Accessible.role: Accessible.AlertMessage
                    Accessible.name: text
                }
                Row {
                    width: parent.width - 24
                    spacing: 8
                    AiQuestionField {
                        id: question
                        width: parent.width - sendButton.width - 8
                        accessibleName: "Mensaje para el asistente"
                        disabled: panel.starting || panel.sending
                        submit: text => panel.send(text)
                    }
                    IconButton {
                        id: sendButton
                        objectName: "aiPanelSend"
                        anchors.bottom: parent.bottom
                        anchors.bottomMargin: 4
                        iconName: "send"
                        text: "Enviar mensaje"
                        enabled: !question.blank && !panel.starting && !panel.sending
                        onClicked: question.send()
                    }
                }
            }
        }
    }
}
