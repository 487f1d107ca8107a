import QtQuick
import QtQuick.Templates as T
import Marevo.Controls

// A course of the catalogue; the whole card opens the course.
T.AbstractButton {
    id: card
    required property int index
    required property string title
    required property string description
    required property string thumbnailUrl
    required property string statusBadge
    required property string status
    required property bool isEnrolled
    required property string instructorName
    required property string enrollmentLine
    objectName: "courseCard:" + title
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    implicitHeight: cover.height + body.implicitHeight
    Accessible.role: Accessible.Link
    Accessible.name: title
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    transform: Translate { y: card.hovered ? -2 : 0; Behavior on y { NumberAnimation { duration: Style.animationFast } } }

    FontMetrics { id: titleMetrics; font.pixelSize: Style.textBase; font.weight: Font.DemiBold }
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
                    name: "menu_book"
                    size: 48
                    color: Style.textSubtle
                }
            }
            Image {
                id: image
                anchors.fill: parent
                anchors.margins: 1
                source: card.thumbnailUrl
                fillMode: Image.PreserveAspectCrop
                asynchronous: true
                visible: status === Image.Ready
            }
            Row {
                anchors.left: parent.left
                anchors.top: parent.top
                anchors.margins: 12
                spacing: 6
                Badge {
                    visible: card.statusBadge !== ""
                    objectName: "statusBadge"
                    text: card.statusBadge
                    tone: card.status === "draft" ? "amber" : "stone"
                }
                Badge {
                    visible: card.isEnrolled
                    objectName: "enrolledBadge"
                    text: "Matriculado"
                    tone: "emerald"
                }
            }
        }
        Column {
            id: body
            anchors.top: cover.bottom
            width: card.width
            padding: 16
            spacing: 6
            // Title and description keep two lines each, so the cards of a row line up.
            Item {
                width: parent.width - 32
                height: Math.ceil(titleMetrics.height * 2 + 2)
                Text {
                    width: parent.width
                    text: card.title
                    color: Style.text
                    font.pixelSize: Style.textBase
                    font.weight: Font.DemiBold
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                }
            }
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
            Item { width: 1; height: 4 }
            Row {
                spacing: 6
                Icon { name: "person"; size: 16; color: Style.textMuted; anchors.verticalCenter: parent.verticalCenter }
                Caption { text: card.instructorName; anchors.verticalCenter: parent.verticalCenter }
            }
            Row {
                opacity: card.enrollmentLine !== "" ? 1 : 0
                spacing: 6
                Icon { name: "group"; size: 16; color: Style.textMuted; anchors.verticalCenter: parent.verticalCenter }
                Caption {
                    objectName: "enrollmentLine"
                    text: card.enrollmentLine
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
        }
    }
}
