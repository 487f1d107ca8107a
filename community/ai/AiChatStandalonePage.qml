import QtQuick
import Marevo.Controls
import Marevo.Shell
import Marevo.Community

// The general assistant: conversations in the side panel, the open one in the main area.
Page {
    id: page
    objectName: "aiChatStandalonePage"
    implicitHeight: column.implicitHeight

    AiAssistantController {
        id: assistant
        objectName: "aiAssistant"
        organizationId: page.router.params.orgId || ""
        onOpenIdChanged: if (openId !== "") Qt.callLater(() => question.takeFocus())
    }

    contentSidebar: Component {
        AiConversationList {
            width: parent ? parent.width : 288
            organizationId: assistant.organizationId
            model: assistant.conversations
            loading: assistant.listLoading
            creating: assistant.creating
            deleteLabel: "Eliminar conversación"
            onCreateRequested: assistant.create()
            onSelected: id => assistant.open(id)
            onDeleteRequested: id => assistant.remove(id)
        }
    }

    Column {
        id: column
        width: Math.min(parent.width, 56 * Style.rem)
        spacing: 16

        Alert {
            objectName: "aiError"
            visible: assistant.errorText !== ""
            width: parent.width
            variant: Alert.Error
            text: assistant.errorText
        }

        // Nothing open.
        Card {
            objectName: "aiStart"
            visible: assistant.openId === ""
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
                    text: "Inicia una conversación para preguntar sobre la Biblia, teología, alabanza, o cualquier tema de tu ministerio."
                    color: Style.textMuted
                    font.pixelSize: Style.textSm
                }
                Button {
                    objectName: "startConversation"
                    anchors.horizontalCenter: parent.horizontalCenter
                    iconName: "add"
                    text: "Nueva conversación"
                    loading: assistant.creating
                    onClicked: assistant.create()
                }
            }
        }

        // The open conversation.
        Column {
            visible: assistant.openId !== ""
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
                height: 500
                model: assistant.messages
                loading: assistant.conversationLoading
                awaiting: assistant.awaiting
            }
            Row {
                width: parent.width
                spacing: 8
                AiQuestionField {
                    id: question
                    width: parent.width - sendButton.width - 8
                    disabled: assistant.awaiting
                    submit: text => assistant.send(text)
                }
                Button {
                    id: sendButton
                    objectName: "aiSend"
                    anchors.bottom: parent.bottom
                    iconName: "send"
                    text: "Enviar"
                    disabled: question.blank
                    loading: assistant.awaiting
                    onClicked: question.send()
                }
            }
        }
    }
}
