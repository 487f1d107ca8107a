import QtQuick
import Marevo.Controls

// One message: the user's on the right in a grey bubble, the assistant's on the left in a white
// bordered one, at most 80 % of the width, with its time below. The text is escaped styled text
// with bold spans only (built in C++).
Item {
    id: message
    property bool fromUser: false
    property string html
    property string plain
    property string time
    implicitHeight: column.implicitHeight
    Accessible.role: Accessible.StaticText
    Accessible.name: (fromUser ? "Tú: " : "Asistente: ") + plain

    Column {
        id: column
        width: Math.min(message.width * 0.8, body.implicitWidth + 28)
        anchors.right: message.fromUser ? parent.right : undefined
        anchors.left: message.fromUser ? undefined : parent.left
        spacing: 4
        Rectangle {
            width: parent.width
            implicitHeight: body.implicitHeight + 20
            radius: Style.radiusLg
            color: message.fromUser ? Style.surfaceMuted : Style.surface
            border.width: message.fromUser ? 0 : 1
            border.color: Style.border
            Text {
                id: body
                x: 14
                y: 10
                width: Math.min(implicitWidth, message.width * 0.8 - 28)
                text: message.html
                textFormat: Text.StyledText
                wrapMode: Text.Wrap
                color: Style.text
                font.pixelSize: Style.textSm
                lineHeight: 1.2
            }
        }
        Text {
            visible: message.time !== ""
            anchors.right: message.fromUser ? parent.right : undefined
            text: message.time
            color: Style.textSubtle
            font.pixelSize: Style.textXs
        }
    }
}
