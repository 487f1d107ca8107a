import QtQuick
import QtQuick.Templates as T
import Marevo.Controls

// A plan of the catalogue: cover (or a calendar), category, title, description and length. The whole
// card opens the plan.
T.AbstractButton {
    id: card
    required property string title
    required property string description
    required property string category
    required property string imageUrl
    required property string durationLabel
    required property string link
    objectName: "planCard:" + title
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    implicitHeight: cover.height + body.implicitHeight
    Accessible.role: Accessible.Link
    Accessible.name: title
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    FontMetrics { id: descriptionMetrics; font.pixelSize: Style.textSm }

    background: Rectangle {
        radius: Style.radiusLg
        color: Style.surface
        border.width: card.visualFocus ? 2 : 1
        border.color: card.visualFocus ? Style.focusRing : (card.hovered ? Style.borderStrong : Style.border)
    }
    contentItem: Item {
        Item {
            id: cover
            width: card.width
            height: Math.round(card.width * 9 / 16)
            clip: true
            Rectangle {
                anchors.fill: parent
                anchors.margins: 1
                radius: Style.radiusLg - 1
                color: Style.surfaceMuted
                Icon {
                    anchors.centerIn: parent
                    visible: image.status !== Image.Ready
                    name: "calendar_month"
                    size: 44
                    color: Style.textSubtle
                }
            }
            Image {
                id: image
                anchors.fill: parent
                anchors.margins: 1
                source: card.imageUrl
                fillMode: Image.PreserveAspectCrop
                asynchronous: true
                visible: status === Image.Ready
            }
        }
        Column {
            id: body
            anchors.top: cover.bottom
            width: card.width
            padding: 16
            spacing: 6
            Badge {
                visible: card.category !== ""
                text: card.category
            }
            Text {
                width: parent.width - 32
                text: card.title
                color: Style.text
                font.pixelSize: Style.textBase
                font.weight: Font.DemiBold
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
            // Two lines kept even when shorter, so the cards of a row line up.
            Item {
                width: parent.width - 32
                height: Math.ceil(descriptionMetrics.height * 2 + 2)
                Text {
                    width: parent.width
                    text: card.description
                    color: Style.textMuted
                    font.pixelSize: Style.textSm
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                }
            }
            Row {
                spacing: 6
                Icon { name: "schedule"; size: 16; color: Style.textMuted; anchors.verticalCenter: parent.verticalCenter }
                Caption { text: card.durationLabel; anchors.verticalCenter: parent.verticalCenter }
            }
        }
    }
}
