import QtQuick
import Marevo.Controls
import Marevo.Shell

// "Verso del día": the verse in quotes and a link to it in the reader.
Card {
    id: card
    objectName: "verseCard"
    required property DashboardController controller
    signal opened(string link)
    implicitHeight: body.implicitHeight

    CardHeader {
        id: body
        Row {
            spacing: 8
            Icon { name: "auto_awesome"; size: 20; color: Style.accent; anchors.verticalCenter: parent.verticalCenter }
            Heading { level: 3; text: "Verso del día"; anchors.verticalCenter: parent.verticalCenter }
        }
        Column {
            visible: card.controller.verseLoading
            width: parent.width
            spacing: 8
            Skeleton { width: parent.width; height: Style.textBase }
            Skeleton { width: parent.width * 0.6; height: Style.textBase }
        }
        Text {
            objectName: "verseText"
            visible: !card.controller.verseLoading && card.controller.verseText !== ""
            width: parent.width
            text: "\u201C" + card.controller.verseText + "\u201D"
            color: Style.text
            font.pixelSize: Style.textLg
            font.italic: true
            lineHeight: 1.3
            wrapMode: Text.Wrap
        }
        LinkButton {
            objectName: "verseLink"
            visible: !card.controller.verseLoading && card.controller.verseText !== ""
            text: card.controller.verseReference
            Accessible.description: "Abrir en la Biblia"
            onClicked: card.opened(card.controller.verseLink)
        }
        Text {
            objectName: "verseError"
            visible: !card.controller.verseLoading && card.controller.verseText === ""
            width: parent.width
            text: "No se pudo cargar el verso del día"
            color: Style.textMuted
            font.pixelSize: Style.textSm
            wrapMode: Text.Wrap
        }
    }
}
