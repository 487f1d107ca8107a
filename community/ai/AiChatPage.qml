import QtQuick
import Marevo.Controls
import Marevo.Shell
import Marevo.Community

// The seminary's assistant: the same requests, its data held by the screen.
Page {
    id: page
    objectName: "aiChatPage"
    implicitHeight: column.implicitHeight

    AiSeminaryController {
        id: assistant
        objectName: "aiSeminary"
        organizationId: page.router.params.orgId || ""
        onOpenIdChanged: if (openId !== "") Qt.callLater(() => question.takeFocus())
    }

    contentSidebar: assistant.loading || assistant.listFailed ? null : sidePanel
    Component {
        id: sidePanel
        AiConversationList {
            width: parent ? parent.width : 288
            organizationId: assistant.organizationId
            model: assistant.conversations
            creating: assistant.creating
            deleteLabel: "Eliminar conversacion"
            onCreateRequested: assistant.create()
            onSelected: id => assistant.select(id)
            onDeleteRequested: id => assistant.remove(id)
        }
    }

    Column {
        id: column
        width: Math.min(parent.width, 56 * Style.rem)
        spacing: 16

        Text {
            objectName: "aiLoading"
            visible: assistant.loading
            topPadding: 48
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: "Cargando..."
            color: Style.textMuted
            font.pixelSize: Style.textSm
        }
        Alert {
            objectName: "aiListError"
            visible: !assistant.loading && assistant.listFailed
            width: parent.width
            variant: Alert.Error
            text: "Error al cargar las conversaciones"
        }

        Column {
            visible: !assistant.loading && !assistant.listFailed
            width: parent.width
            spacing: 16

            LinkButton {
                objectName: "backToSeminary"
                text: "Volver al seminario"
                onClicked: page.router.navigate("/organizations/" + assistant.organizationId + "/seminary")
            }
            Alert {
                objectName: "aiError"
                visible: assistant.errorText !== ""
                width: parent.width
                variant: Alert.Error
                text: assistant.errorText
            }
            Card {
                objectName: "aiStart"
                visible: !assistant.hasOpen
                width: parent.width
                implicitHeight: startBody.implicitHeight
                Column {
                    id: startBody
                    topPadding: 32
                    bottomPadding: 32
                    width: parent.width
                    spacing: 12
                    Icon { anchors.horizontalCenter: parent.horizontalCenter; name: "auto_awesome"; size: 40; color: Style.accent }
                    Heading {
                        anchors.horizontalCenter: parent.horizontalCenter
                        level: 2
                        text: "Asistente de IA"
                    }
                    Text {
                        width: Math.min(parent.width - 48, 480)
                        anchors.horizontalCenter: parent.horizontalCenter
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        text: "Inicia una nueva conversacion para preguntar sobre temas del seminario, teologia o tus lecciones."
                        color: Style.textMuted
                        font.pixelSize: Style.textSm
                    }
                    Button {
                        objectName: "startConversation"
                        anchors.horizontalCenter: parent.horizontalCenter
                        iconName: "add"
                        text: "Nueva conversacion"
                        loading: assistant.creating
                        onClicked: assistant.create()
                    }
                }
            }
            Column {
                visible: assistant.hasOpen
                width: parent.width
                spacing: 12
                Heading {
                    objectName: "aiTitle"
                    width: parent.width
                    level: 2
                    text: assistant.title
                    elide: Text.ElideRight
                }
                AiMessageArea {
                    width: parent.width
                    height: 400
                    model: assistant.messages
                    awaiting: assistant.sending
                    followEnd: false
                }
                Row {
                    width: parent.width
                    spacing: 8
                    AiQuestionField {
                        id: question
                        width: parent.width - sendButton.width - 8
                        disabled: assistant.sending
                        submit: text => assistant.send(text)
                    }
                    Button {
                        id: sendButton
                        objectName: "aiSend"
                        anchors.bottom: parent.bottom
                        iconName: "send"
                        text: "Enviar"
                        disabled: question.blank
                        loading: assistant.sending
                        onClicked: question.send()
                    }
                }
            }
        }
    }
}
