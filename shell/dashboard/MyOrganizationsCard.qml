import QtQuick
import Marevo.Controls
import Marevo.Shell

// "Mis organizaciones": each organization of the user, leading to its settings.
Card {
    id: card
    objectName: "organizationsCard"
    required property DashboardController controller
    signal opened(string link)
    implicitHeight: body.implicitHeight

    CardHeader {
        id: body
        Heading { level: 3; text: "Mis organizaciones" }
        Column {
            objectName: "noOrganizations"
            visible: card.controller.organizations.count === 0
            width: parent.width
            spacing: 4
            topPadding: 8
            bottomPadding: 8
            Icon { name: "church"; size: 32; color: Style.textSubtle; anchors.horizontalCenter: parent.horizontalCenter }
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: "Sin organizaciones"
                color: Style.text
                font.pixelSize: Style.textSm
                font.weight: Font.DemiBold
            }
            Caption {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: "Crea o únete a una organización"
            }
        }
        Column {
            width: parent.width
            spacing: 4
            Repeater {
                model: card.controller.organizations
                DashboardLink {
                    id: row
                    objectName: "organization:" + model.name
                    required property var model
                    width: parent.width
                    height: 56
                    Accessible.name: model.name + ", " + model.roleLabel + (model.current ? ", actual" : "")
                    onClicked: card.opened(model.link)
                    Rectangle {
                        id: letter
                        x: 8
                        anchors.verticalCenter: parent.verticalCenter
                        width: 40; height: 40; radius: Style.radius
                        color: Style.dark ? Style.stone800 : Style.stone900
                        Text {
                            anchors.centerIn: parent
                            text: row.model.initial
                            color: Style.amber400
                            font.pixelSize: Style.textLg
                            font.weight: Font.Bold
                        }
                    }
                    Column {
                        anchors.left: letter.right
                        anchors.leftMargin: 12
                        anchors.right: badge.visible ? badge.left : parent.right
                        anchors.rightMargin: 8
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 2
                        Text {
                            width: parent.width
                            text: row.model.name
                            color: Style.text
                            font.pixelSize: Style.textSm
                            font.weight: Font.DemiBold
                            elide: Text.ElideRight
                        }
                        Caption { width: parent.width; text: row.model.roleLabel; elide: Text.ElideRight }
                    }
                    Rectangle {
                        id: badge
                        objectName: "currentBadge"
                        visible: row.model.current
                        anchors.right: parent.right
                        anchors.rightMargin: 8
                        anchors.verticalCenter: parent.verticalCenter
                        width: badgeText.implicitWidth + 16
                        height: badgeText.implicitHeight + 6
                        radius: Style.radiusPill
                        color: Style.amberFill
                        Text {
                            id: badgeText
                            anchors.centerIn: parent
                            text: "Actual"
                            color: Style.warningText
                            font.pixelSize: Style.textXs
                            font.weight: Font.DemiBold
                        }
                    }
                }
            }
        }
    }
}
