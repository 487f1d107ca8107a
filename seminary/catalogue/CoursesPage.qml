import QtQuick
import Marevo.Controls
import Marevo.Shell
import Marevo.Seminary

// The organization's course catalogue: tabs by role, a search over the loaded list and a grid of
// course cards.
Page {
    id: page
    objectName: "coursesPage"
    implicitHeight: content.implicitHeight

    CoursesController {
        id: catalogue
        objectName: "coursesController"
        organizationId: page.router.params.orgId || ""
    }

    Column {
        id: content
        width: parent.width
        spacing: 20

        Item {
            width: parent.width
            height: Math.max(heading.implicitHeight, create.implicitHeight)
            Heading {
                id: heading
                anchors.verticalCenter: parent.verticalCenter
                text: "Cursos"
            }
            Button {
                id: create
                objectName: "createCourse"
                visible: catalogue.isAuthor
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                iconName: "add"
                text: "Crear curso"
                onClicked: page.router.navigate(catalogue.newCourseLink)
            }
        }

        Item {
            width: parent.width
            height: Math.max(tabRow.height, search.implicitHeight)
            Row {
                id: tabRow
                anchors.bottom: parent.bottom
                Accessible.role: Accessible.PageTabList
                Repeater {
                    model: catalogue.tabs
                    Tab {
                        required property var modelData
                        objectName: "tab:" + modelData.key
                        text: modelData.label
                        checked: catalogue.tab === modelData.key
                        onClicked: catalogue.selectTab(modelData.key)
                    }
                }
            }
            Input {
                id: search
                objectName: "courseSearch"
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                width: Math.min(320, parent.width - tabRow.width - 24)
                label: "Buscar"
                iconName: "search"
                placeholderText: "Buscar cursos..."
                text: catalogue.search
                onEdited: catalogue.search = text
            }
        }

        Text {
            objectName: "coursesLoading"
            visible: catalogue.loading
            width: parent.width
            topPadding: 48
            horizontalAlignment: Text.AlignHCenter
            text: "Cargando cursos..."
            color: Style.textMuted
            font.pixelSize: Style.textSm
        }

        QueryError {
            objectName: "coursesError"
            visible: catalogue.failed
            width: parent.width
            retry: () => catalogue.reload()
        }

        Column {
            objectName: "coursesEmpty"
            visible: catalogue.emptyTitle !== ""
            width: parent.width
            topPadding: 48
            bottomPadding: 48
            spacing: 8
            Icon {
                anchors.horizontalCenter: parent.horizontalCenter
                name: "school"
                size: 40
                color: Style.textSubtle
            }
            Text {
                objectName: "emptyTitle"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: catalogue.emptyTitle
                color: Style.text
                font.pixelSize: Style.textBase
                font.weight: Font.DemiBold
            }
            Text {
                objectName: "emptyDetail"
                visible: text !== ""
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: catalogue.emptyDetail
                color: Style.textMuted
                font.pixelSize: Style.textSm
            }
        }

        Grid {
            id: grid
            objectName: "courseGrid"
            visible: !catalogue.loading && !catalogue.failed
            width: parent.width
            readonly property int cardColumns: width >= 1100 ? 3 : (width >= 640 ? 2 : 1)
            columns: cardColumns
            columnSpacing: 20
            rowSpacing: 20
            Repeater {
                model: catalogue.courses
                CourseCard {
                    width: (grid.width - (grid.cardColumns - 1) * grid.columnSpacing) / grid.cardColumns
                    onClicked: page.router.navigate(catalogue.courseLink(index))
                }
            }
        }
    }
}
