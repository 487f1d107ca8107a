import QtQuick
import QtQuick.Templates as T
import Marevo.Controls
import Marevo.Devotionals

// A devotional of the list; the whole card opens it. Title and excerpt keep two lines each, so
// the cards of a row line up.
T.AbstractButton {
    id: card
    required property string title
    required property string category
    required property string excerpt
    required property string author
    required property string shortReadingTimeLabel
    required property string imageUrl
    required property string link
    readonly property int inset: 10
    objectName: "devotionalCard:" + title
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    implicitHeight: cover.height + body.implicitHeight + inset
    Accessible.role: Accessible.Link
    Accessible.name: title
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    transform: Translate { y: card.hovered ? -2 : 0; Behavior on y { NumberAnimation { duration: Style.animationFast } } }

    FontMetrics { id: titleMetrics; font.pixelSize: Style.textLg; font.weight: Font.DemiBold }
    FontMetrics { id: excerptMetrics; font.pixelSize: Style.textSm }

    background: Rectangle {
        radius: Style.radiusLg
        color: Style.surface
        border.width: card.visualFocus ? 2 : 1
        border.color: card.visualFocus ? Style.focusRing : (card.hovered ? Style.borderStrong : Style.border)
    }
    contentItem: Item {
        DevotionalCover {
            id: cover
            x: card.inset
            y: card.inset
            width: card.width - 2 * card.inset
            height: Math.round(width * 0.5)
            source: card.imageUrl
            symbol: "menu_book"
        }
        Column {
            id: body
            anchors.top: cover.bottom
            x: 8
            width: card.width - 16
            padding: 10
            topPadding: 14
            bottomPadding: 14
            spacing: 8
            Badge {
                visible: card.category !== ""
                text: card.category
                tone: "amber"
            }
            Item {
                width: parent.width - 20
                height: Math.ceil(titleMetrics.height * 2 + 2)
                Text {
                    objectName: "cardTitle"
                    width: parent.width
                    text: card.title
                    color: Style.text
                    font.pixelSize: Style.textLg
                    font.weight: Font.DemiBold
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                }
            }
            Item {
                width: parent.width - 20
                height: Math.ceil(excerptMetrics.height * 2 + 2)
                Text {
                    objectName: "cardExcerpt"
                    width: parent.width
                    text: card.excerpt
                    color: Style.textMuted
                    font.pixelSize: Style.textSm
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                }
            }
            Item {
                width: parent.width - 20
                height: Math.max(authorItem.implicitHeight, timeItem.implicitHeight)
                MetaItem {
                    id: authorItem
                    width: Math.min(implicitWidth, parent.width - timeItem.width - 12)
                    clip: true
                    icon: "person"
                    text: card.author
                    visible: card.author !== ""
                }
                MetaItem {
                    id: timeItem
                    objectName: "cardReadingTime"
                    anchors.right: parent.right
                    icon: "schedule"
                    text: card.shortReadingTimeLabel
                }
            }
        }
    }
}
