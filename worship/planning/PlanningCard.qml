import QtQuick
import QtQuick.Templates as T
import Marevo.Controls

// One service list or playlist in its list: title, day, a badge or a pill, and a one-line summary.
// The whole card is one button.
T.AbstractButton {
    id: card
    property string heading
    property string line
    property string badge
    property string pill
    property string summary
    implicitHeight: body.implicitHeight + 32
    Accessible.name: heading + ", " + line
    focusPolicy: Qt.StrongFocus
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    background: Rectangle {
        radius: Style.radiusLg
        color: Style.surface
        border.width: card.activeFocus ? 2 : 1
        border.color: card.activeFocus ? Style.focusRing : (card.hovered ? Style.borderStrong : Style.border)
    }
    contentItem: Item {
        Column {
            id: body
            x: 20
            y: 16
            width: card.width - 40
            spacing: 6
            Item {
                width: parent.width
                implicitHeight: Math.max(titleText.implicitHeight, tag.implicitHeight)
                Text {
                    id: titleText
                    anchors.left: parent.left
                    anchors.right: tag.left
                    anchors.rightMargin: 12
                    text: card.heading
                    elide: Text.ElideRight
                    color: Style.text
                    font.pixelSize: Style.textBase
                    font.weight: Font.DemiBold
                }
                Badge {
                    id: tag
                    anchors.right: parent.right
                    visible: text !== ""
                    text: card.badge !== "" ? card.badge : card.pill
                    tone: card.badge !== "" ? "amber" : "stone"
                }
            }
            Row {
                spacing: 6
                Icon { name: "event_note"; size: 16; color: Style.textMuted; anchors.verticalCenter: parent.verticalCenter }
                Text { text: card.line; color: Style.textMuted; font.pixelSize: Style.textSm }
            }
            Text {
                visible: card.summary !== ""
                width: parent.width
                text: card.summary
                elide: Text.ElideRight
                maximumLineCount: 1
                color: Style.textMuted
                font.pixelSize: Style.textSm
            }
        }
    }
}
