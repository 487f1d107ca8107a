import QtQuick
import Marevo.Controls

// One element of a running order: its number, icon, title, the song's author and the type badge;
// with `removable`, a delete button.
Rectangle {
    id: card
    // Filled by name from a row of the items model.
    required property int number
    required property string title
    required property string author
    required property string badge
    required property string icon
    property bool removable: false
    signal removeRequested()
    implicitHeight: Math.max(56, texts.implicitHeight + 24)
    radius: Style.radius
    color: Style.surface
    border.color: Style.border

    Row {
        id: lead
        x: 14
        anchors.verticalCenter: parent.verticalCenter
        spacing: 12
        Text {
            width: 20
            anchors.verticalCenter: parent.verticalCenter
            horizontalAlignment: Text.AlignRight
            text: card.number
            color: Style.textSubtle
            font.pixelSize: Style.textSm
            font.weight: Font.DemiBold
        }
        Rectangle {
            width: 32
            height: 32
            radius: 8
            color: Style.amberFill
            anchors.verticalCenter: parent.verticalCenter
            Icon { anchors.centerIn: parent; name: card.icon; size: 18; color: Style.warningText }
        }
    }
    Column {
        id: texts
        anchors.left: lead.right
        anchors.leftMargin: 12
        anchors.right: tail.left
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2
        Text {
            width: parent.width
            text: card.title
            elide: Text.ElideRight
            color: Style.text
            font.pixelSize: Style.textSm
            font.weight: Font.Medium
        }
        Text {
            visible: card.author !== ""
            width: parent.width
            text: card.author
            elide: Text.ElideRight
            color: Style.textMuted
            font.pixelSize: Style.textXs
        }
    }
    Row {
        id: tail
        anchors.right: parent.right
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8
        Badge { anchors.verticalCenter: parent.verticalCenter; text: card.badge }
        IconButton {
            objectName: "removeItem"
            visible: card.removable
            anchors.verticalCenter: parent.verticalCenter
            iconName: "delete"
            danger: true
            Accessible.name: "Eliminar " + card.title
            onClicked: card.removeRequested()
        }
    }
}
