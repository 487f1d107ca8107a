import QtQuick
import QtQuick.Templates as T
import Marevo.Controls
import Marevo.Community

// The side panel's "Conversaciones": "Nueva", the allowance and one row per conversation, with a
// delete button shown on hover (and to the keyboard).
Column {
    id: panel
    property string organizationId
    property var model
    property bool loading: false
    property bool creating: false
    property string deleteLabel: "Eliminar conversación"
    signal createRequested()
    signal selected(string conversationId)
    signal deleteRequested(string conversationId)
    padding: 16
    spacing: 12

    Item {
        width: panel.width - 32
        implicitHeight: newButton.implicitHeight
        Text {
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            text: "Conversaciones"
            color: Style.text
            font.pixelSize: Style.textBase
            font.weight: Font.DemiBold
        }
        Button {
            id: newButton
            objectName: "newConversation"
            anchors.right: parent.right
            size: Button.Small
            iconName: "add"
            text: "Nueva"
            loading: panel.creating
            onClicked: panel.createRequested()
        }
    }
    AiUsageBadge { organizationId: panel.organizationId }
    Spinner { visible: panel.loading; size: 18; color: Style.accent }

    Column {
        width: panel.width - 32
        spacing: 2
        Accessible.role: Accessible.List
        Accessible.name: "Conversaciones"
        Repeater {
            model: panel.model
            delegate: T.AbstractButton {
                id: row
                required property string conversationId
                required property string title
                required property bool open
                objectName: "conversation:" + title
                width: parent.width
                implicitHeight: 40
                hoverEnabled: true
                focusPolicy: Qt.StrongFocus
                Accessible.role: Accessible.ListItem
                Accessible.name: title
                Accessible.selected: open
                Keys.onReturnPressed: clicked()
                Keys.onSpacePressed: clicked()
                onClicked: panel.selected(conversationId)
                background: Rectangle {
                    radius: Style.radius
                    color: row.open ? Style.amberFill : row.hovered ? Style.surfaceMuted : "transparent"
                    border.width: row.activeFocus ? 2 : 0
                    border.color: Style.focusRing
                }
                contentItem: Item {
                    Icon {
                        id: bubble
                        x: 10
                        anchors.verticalCenter: parent.verticalCenter
                        name: "chat_bubble_outline"
                        size: 16
                        color: row.open ? Style.accent : Style.textMuted
                    }
                    Text {
                        anchors.left: bubble.right
                        anchors.leftMargin: 8
                        anchors.right: remove.left
                        anchors.rightMargin: 4
                        anchors.verticalCenter: parent.verticalCenter
                        text: row.title
                        elide: Text.ElideRight
                        color: Style.text
                        font.pixelSize: Style.textSm
                        font.weight: row.open ? Font.DemiBold : Font.Normal
                    }
                    IconButton {
                        id: remove
                        objectName: "deleteConversation"
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        width: 30
                        height: 30
                        iconName: "delete"
                        iconSize: 16
                        danger: true
                        text: panel.deleteLabel
                        visible: row.hovered || row.activeFocus || activeFocus
                        onClicked: panel.deleteRequested(row.conversationId)
                    }
                }
            }
        }
    }
}
