import QtQuick
import Marevo.Controls
import Marevo.Shell

// "Mis cursos": the first enrolled courses of the current organization with their progress.
Card {
    id: card
    objectName: "coursesCard"
    required property DashboardController controller
    signal opened(string link)
    implicitHeight: body.implicitHeight

    CardHeader {
        id: body
        Item {
            width: parent.width
            height: title.implicitHeight
            Heading { id: title; level: 3; text: "Mis cursos" }
            LinkButton {
                objectName: "allCoursesLink"
                visible: card.controller.coursesCount > 0
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: "Ver todos"
                onClicked: card.opened(card.controller.coursesLink)
            }
        }
        Spinner {
            visible: card.controller.coursesLoading
            anchors.horizontalCenter: parent.horizontalCenter
            size: 28
            color: Style.accent
        }
        Column {
            objectName: "noCourses"
            visible: !card.controller.coursesLoading && card.controller.coursesCount === 0
            width: parent.width
            spacing: 4
            topPadding: 8
            bottomPadding: 8
            Icon { name: "school"; size: 32; color: Style.textSubtle; anchors.horizontalCenter: parent.horizontalCenter }
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: "Aún no tienes cursos inscritos"
                color: Style.text
                font.pixelSize: Style.textSm
                font.weight: Font.DemiBold
                wrapMode: Text.Wrap
            }
            Caption {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: "Explora el catálogo del seminario para inscribirte"
            }
        }
        Column {
            visible: !card.controller.coursesLoading
            width: parent.width
            spacing: 4
            Repeater {
                model: card.controller.courses
                DashboardLink {
                    id: row
                    objectName: "course:" + model.title
                    required property var model
                    width: parent.width
                    height: 60
                    Accessible.name: model.title + ", " + model.percentText
                    onClicked: card.opened(model.link)
                    Rectangle {
                        id: thumb
                        x: 8
                        y: 8
                        width: 44; height: 44; radius: Style.radiusSm
                        color: Style.surfaceMuted
                        clip: true
                        Icon {
                            anchors.centerIn: parent
                            visible: image.status !== Image.Ready
                            name: "menu_book"
                            size: 22
                            color: Style.textMuted
                        }
                        Image {
                            id: image
                            anchors.fill: parent
                            source: row.model.thumbnailUrl
                            fillMode: Image.PreserveAspectCrop
                            asynchronous: true
                            visible: status === Image.Ready
                        }
                    }
                    Column {
                        anchors.left: thumb.right
                        anchors.leftMargin: 12
                        anchors.right: parent.right
                        anchors.rightMargin: 8
                        y: 10
                        spacing: 8
                        Text {
                            width: parent.width
                            text: row.model.title
                            color: Style.text
                            font.pixelSize: Style.textSm
                            font.weight: Font.DemiBold
                            elide: Text.ElideRight
                        }
                        Row {
                            width: parent.width
                            spacing: 8
                            Rectangle {
                                width: parent.width - percent.width - parent.spacing
                                height: 6
                                radius: 3
                                anchors.verticalCenter: parent.verticalCenter
                                color: Style.dark ? Style.stone700 : Style.stone200
                                Rectangle {
                                    objectName: "progressFill"
                                    width: parent.width * row.model.barFraction
                                    height: parent.height
                                    radius: 3
                                    color: Style.accent
                                }
                            }
                            Text {
                                id: percent
                                objectName: "percent"
                                text: row.model.percentText
                                color: Style.textMuted
                                font.pixelSize: Style.textXs
                                font.weight: Font.DemiBold
                            }
                        }
                    }
                }
            }
        }
    }
}
