import QtQuick
import Marevo.Controls

// One of the user's organizations: logo (or its initial), name, two lines of description and the
// user's role. Not a link.
Card {
    id: card
    property var organization: ({})
    readonly property string name: organization.name || ""
    objectName: "organizationCard:" + name
    Accessible.role: Accessible.Grouping
    Accessible.name: name

    CardBody {
        Row {
            width: parent.width
            spacing: 14
            Rectangle {
                id: logo
                width: 48
                height: 48
                radius: Style.radius
                color: Style.amberFill
                border.width: 1
                border.color: Style.border
                clip: true
                Text {
                    anchors.centerIn: parent
                    visible: picture.status !== Image.Ready
                    text: card.name.charAt(0).toUpperCase()
                    color: Style.accent
                    font.pixelSize: Style.textXl
                    font.weight: Font.Bold
                }
                Image {
                    id: picture
                    anchors.fill: parent
                    source: card.organization.logoUrl || ""
                    fillMode: Image.PreserveAspectCrop
                    asynchronous: true
                    visible: status === Image.Ready
                }
            }
            Column {
                width: parent.width - logo.width - parent.spacing
                spacing: 6
                Text {
                    objectName: "organizationName"
                    width: parent.width
                    text: card.name
                    color: Style.text
                    font.pixelSize: Style.textBase
                    font.weight: Font.DemiBold
                    elide: Text.ElideRight
                }
                // Two lines kept even when shorter or empty, so the cards of a row line up.
                Item {
                    width: parent.width
                    height: Math.ceil(descriptionMetrics.height * 2 + 2)
                    FontMetrics { id: descriptionMetrics; font.pixelSize: Style.textSm }
                    Text {
                        width: parent.width
                        text: card.organization.description || ""
                        color: Style.textMuted
                        font.pixelSize: Style.textSm
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                    }
                }
                Badge {
                    objectName: "organizationRole"
                    text: card.organization.role || ""
                    tone: "amber"
                }
            }
        }
    }
}
