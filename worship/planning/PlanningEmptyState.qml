import QtQuick
import Marevo.Controls

// An empty list: an icon, what is missing and, for those who can fix it, how.
Card {
    id: empty
    property string iconName
    property string text
    property string hint
    Column {
        id: body
        width: parent.width
        padding: 32
        spacing: 8
        Icon { anchors.horizontalCenter: parent.horizontalCenter; name: empty.iconName; size: 40; color: Style.textSubtle }
        Text {
            width: body.width - 64
            horizontalAlignment: Text.AlignHCenter
            text: empty.text
            color: Style.text
            font.pixelSize: Style.textBase
            font.weight: Font.Medium
        }
        Text {
            visible: empty.hint !== ""
            width: body.width - 64
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: empty.hint
            color: Style.textMuted
            font.pixelSize: Style.textSm
        }
    }
}
