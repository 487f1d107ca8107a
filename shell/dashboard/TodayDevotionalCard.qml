import QtQuick
import Marevo.Controls
import Marevo.Shell

// "Devocional de hoy": the whole card opens the devotional.
Card {
    id: card
    objectName: "devotionalCard"
    required property DashboardController controller
    signal opened(string link)
    hoverable: card.controller.hasDevotional
    implicitHeight: body.implicitHeight

    DashboardLink {
        id: link
        objectName: "devotionalLink"
        width: card.width
        height: card.height
        radius: Style.radiusLg
        enabled: card.controller.hasDevotional
        Accessible.name: "Devocional de hoy: " + card.controller.devotionalTitle
        onClicked: card.opened(card.controller.devotionalLink)

        CardHeader {
            id: body
            width: link.width
            Row {
                spacing: 8
                Icon { name: "wb_sunny"; size: 20; color: Style.accent; anchors.verticalCenter: parent.verticalCenter }
                Heading { level: 3; text: "Devocional de hoy"; anchors.verticalCenter: parent.verticalCenter }
            }
            Column {
                visible: card.controller.devotionalLoading
                width: parent.width
                spacing: 8
                Skeleton { width: parent.width * 0.7; height: Style.textLg }
                Skeleton { width: parent.width; height: Style.textSm }
                Skeleton { width: parent.width * 0.8; height: Style.textSm }
            }
            Text {
                objectName: "devotionalTitle"
                visible: card.controller.hasDevotional
                width: parent.width
                text: card.controller.devotionalTitle
                color: Style.text
                font.pixelSize: Style.textLg
                font.weight: Font.DemiBold
                wrapMode: Text.Wrap
            }
            Text {
                visible: card.controller.hasDevotional
                width: parent.width
                text: card.controller.devotionalExcerpt
                color: Style.textMuted
                font.pixelSize: Style.textSm
                wrapMode: Text.Wrap
                maximumLineCount: 3
                elide: Text.ElideRight
            }
            Caption {
                visible: card.controller.hasDevotional
                width: parent.width
                text: card.controller.devotionalByline
            }
        }
    }
}
