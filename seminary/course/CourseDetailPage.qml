import QtQuick
import Marevo.Controls
import Marevo.Shell
import Marevo.Seminary

// A course: heading with its instructor and enrollment, the description and the modules with
// their lessons; the side panel lists the same lessons compactly.
Page {
    id: page
    objectName: "courseDetailPage"
    implicitHeight: pageColumn.implicitHeight

    CourseDetailController {
        id: detail
        objectName: "courseDetailController"
        organizationId: page.router.params.orgId || ""
        courseSlug: page.router.params.courseSlug || ""
    }

    contentSidebar: detail.loading || detail.errorText !== "" ? null : sidePanel

    Component {
        id: sidePanel
        Column {
            objectName: "courseContentPanel"
            padding: 16
            spacing: 12
            Heading {
                width: parent.width - 32
                level: 3
                text: "Contenido del curso"
            }
            Repeater {
                model: detail.modules
                Column {
                    id: panelModule
                    required property string title
                    required property var lessons
                    width: parent.width - 32
                    spacing: 2
                    Text {
                        width: parent.width
                        text: panelModule.title
                        color: Style.textMuted
                        font.pixelSize: Style.textXs
                        font.weight: Font.DemiBold
                        font.capitalization: Font.AllUppercase
                        wrapMode: Text.Wrap
                        bottomPadding: 2
                    }
                    Repeater {
                        model: panelModule.lessons
                        LessonLink {
                            required property var modelData
                            width: panelModule.width
                            compact: true
                            lesson: modelData
                            onClicked: page.router.navigate(modelData.link)
                        }
                    }
                }
            }
        }
    }

    Column {
        id: pageColumn
        width: Math.min(parent.width, 56 * Style.rem)
        spacing: 20

        Text {
            objectName: "courseLoading"
            visible: detail.loading
            width: parent.width
            topPadding: 48
            horizontalAlignment: Text.AlignHCenter
            text: "Cargando curso..."
            color: Style.textMuted
            font.pixelSize: Style.textSm
        }

        Alert {
            objectName: "courseError"
            visible: !detail.loading && detail.errorText !== ""
            width: parent.width
            variant: Alert.Error
            text: detail.errorText
        }

        Column {
            visible: !detail.loading && detail.errorText === ""
            width: parent.width
            spacing: 20

            Item {
                width: parent.width
                height: Math.max(titles.implicitHeight, actions.implicitHeight)
                Column {
                    id: titles
                    anchors.left: parent.left
                    anchors.right: actions.left
                    anchors.rightMargin: 16
                    spacing: 6
                    Heading {
                        objectName: "courseTitle"
                        width: parent.width
                        text: detail.title
                    }
                    Text {
                        objectName: "courseInstructor"
                        width: parent.width
                        text: detail.instructorLine
                        color: Style.textMuted
                        font.pixelSize: Style.textSm
                    }
                }
                Row {
                    id: actions
                    anchors.right: parent.right
                    anchors.top: parent.top
                    spacing: 8
                    Button {
                        objectName: "editCourse"
                        visible: detail.isAuthor
                        variant: Button.Secondary
                        iconName: "edit"
                        text: "Editar"
                        onClicked: page.router.navigate(detail.editLink)
                    }
                    Button {
                        objectName: "enrollButton"
                        visible: detail.canEnroll
                        text: "Matricularme"
                        loading: detail.enrolling
                        onClicked: detail.enroll()
                    }
                    Badge {
                        objectName: "enrolledPill"
                        visible: detail.enrolled
                        anchors.verticalCenter: parent.verticalCenter
                        tone: "emerald"
                        text: "Matriculado"
                    }
                }
            }

            Text {
                objectName: "courseDescription"
                visible: detail.description !== ""
                width: parent.width
                text: detail.description
                color: Style.text
                font.pixelSize: Style.textBase
                lineHeight: 1.3
                wrapMode: Text.Wrap
            }

            Text {
                objectName: "noContent"
                visible: detail.modules.count === 0
                width: parent.width
                topPadding: 24
                horizontalAlignment: Text.AlignHCenter
                text: "Este curso aun no tiene contenido"
                color: Style.textMuted
                font.pixelSize: Style.textSm
            }

            Repeater {
                model: detail.modules
                Card {
                    id: moduleCard
                    required property int index
                    required property string title
                    required property string description
                    required property var lessons
                    objectName: "module:" + title
                    width: pageColumn.width
                    implicitHeight: moduleBody.implicitHeight
                    CardHeader {
                        id: moduleBody
                        Caption { text: "Módulo " + (moduleCard.index + 1) }
                        Heading { width: parent.width; level: 3; text: moduleCard.title }
                        Text {
                            visible: moduleCard.description !== ""
                            width: parent.width
                            text: moduleCard.description
                            color: Style.textMuted
                            font.pixelSize: Style.textSm
                            wrapMode: Text.Wrap
                        }
                        Column {
                            width: parent.width
                            spacing: 2
                            Repeater {
                                model: moduleCard.lessons
                                LessonLink {
                                    required property var modelData
                                    width: parent.width
                                    lesson: modelData
                                    onClicked: page.router.navigate(modelData.link)
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
