import QtQuick
import QtQuick.Templates as T
import Marevo.Controls
import Marevo.Devotionals

// Today's devotional, wide: cover beside the text on a wide screen, above it on a narrow one. The
// whole card opens the devotional.
T.AbstractButton {
    id: card
    required property string title
    required property string category
    required property string excerpt
    required property string author
    required property string readingTimeLabel
    required property string bibleReference
    required property string imageUrl
    required property string link
    readonly property bool wide: width >= 640
    objectName: "todayCard"
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    implicitHeight: wide ? Math.max(240, body.implicitHeight + 2 * inset) : cover.height + body.implicitHeight + inset
    readonly property int inset: 12
    Accessible.role: Accessible.Link
    Accessible.name: "Devocional de hoy: " + title
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    transform: Translate { y: card.hovered ? -2 : 0; Behavior on y { NumberAnimation { duration: Style.animationFast } } }

    background: Rectangle {
        radius: Style.radiusLg
        color: Style.surface
        border.width: card.visualFocus ? 2 : 1
        border.color: card.visualFocus ? Style.focusRing : (card.hovered ? Style.borderStrong : Style.border)
    }
    contentItem: Item {
        DevotionalCover {
            id: cover
            objectName: "cover"
            x: card.inset
            y: card.inset
            width: card.wide ? Math.min(380, Math.round(card.width * 0.4)) : card.width - 2 * card.inset
            height: card.wide ? card.height - 2 * card.inset : Math.round(width * 0.45)
            source: card.imageUrl
            symbol: "menu_book"
            symbolSize: 56
        }
        Column {
            id: body
            x: card.wide ? cover.x + cover.width + 28 : 24
            y: card.wide ? Math.max(card.inset, (card.height - implicitHeight) / 2) : cover.y + cover.height + 16
            width: card.wide ? card.width - x - 28 : card.width - 48
            bottomPadding: card.wide ? 0 : 20
            spacing: 10

            Row {
                spacing: 10
                Row {
                    spacing: 6
                    anchors.verticalCenter: parent.verticalCenter
                    Icon { name: "wb_sunny"; size: 18; color: Style.accent; anchors.verticalCenter: parent.verticalCenter }
                    Text {
                        objectName: "todayCaption"
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Devocional de hoy"
                        color: Style.accent
                        font.pixelSize: Style.textSm
                        font.weight: Font.DemiBold
                    }
                }
                Badge {
                    anchors.verticalCenter: parent.verticalCenter
                    visible: card.category !== ""
                    text: card.category
                    tone: "amber"
                }
            }
            Text {
                objectName: "todayTitle"
                width: parent.width
                text: card.title
                color: Style.text
                font.pixelSize: Style.text2xl
                font.weight: Font.Bold
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
            Text {
                objectName: "todayExcerpt"
                width: parent.width
                text: card.excerpt
                color: Style.textMuted
                font.pixelSize: Style.textBase
                lineHeight: 1.2
                wrapMode: Text.Wrap
                maximumLineCount: 3
                elide: Text.ElideRight
            }
            Flow {
                width: parent.width
                spacing: 16
                MetaItem { icon: "person"; text: card.author; visible: card.author !== "" }
                MetaItem { objectName: "todayReadingTime"; icon: "schedule"; text: card.readingTimeLabel }
                MetaItem {
                    objectName: "todayReference"
                    visible: card.bibleReference !== ""
                    icon: "auto_stories"
                    text: card.bibleReference
                    emphasis: true
                }
            }
        }
    }
}
