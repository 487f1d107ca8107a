import QtQuick
import Marevo.Controls
import Marevo.Shell
import Marevo.Devotionals

// The devotionals home: today's devotional, the categories, the recent devotionals of the chosen
// category and a strip of reading plans.
Page {
    id: page
    objectName: "devotionalsPage"
    implicitHeight: content.implicitHeight

    DevotionalsController {
        id: home
        objectName: "devotionalsController"
    }

    Column {
        id: content
        width: parent.width
        spacing: 28

        Heading {
            objectName: "pageTitle"
            width: parent.width
            text: "Devocionales"
        }

        Repeater {
            model: home.today
            TodayCard {
                width: content.width
                onClicked: page.router.navigate(link)
            }
        }

        Column {
            objectName: "categories"
            visible: home.chips.count > 0
            width: parent.width
            spacing: 12
            Heading {
                level: 2
                text: "Categorías"
            }
            Flow {
                width: parent.width
                spacing: 8
                Repeater {
                    model: home.chips
                    ChipButton {
                        onClicked: home.chooseCategory(category)
                    }
                }
            }
        }

        Item {
            objectName: "devotionalsLoading"
            visible: home.loading
            width: parent.width
            height: 120
            Spinner {
                anchors.centerIn: parent
                size: 36
                thickness: 4
                color: Style.accent
            }
        }

        QueryError {
            objectName: "devotionalsError"
            visible: home.failed
            width: parent.width
            message: "No se pudieron cargar los devocionales."
            retry: () => home.retry()
        }

        Column {
            objectName: "recent"
            visible: !home.failed && home.recent.count > 0
            width: parent.width
            spacing: 16
            Heading {
                level: 2
                text: "Devocionales recientes"
            }
            Grid {
                id: grid
                width: parent.width
                readonly property int cardColumns: width >= 880 ? 3 : (width >= 560 ? 2 : 1)
                columns: cardColumns
                columnSpacing: 20
                rowSpacing: 20
                Repeater {
                    model: home.recent
                    DevotionalCard {
                        width: (grid.width - (grid.cardColumns - 1) * grid.columnSpacing) / grid.cardColumns
                        onClicked: page.router.navigate(link)
                    }
                }
            }
        }

        Column {
            objectName: "devotionalsEmpty"
            visible: home.emptyTitle !== ""
            width: parent.width
            topPadding: 40
            bottomPadding: 40
            spacing: 8
            Icon {
                anchors.horizontalCenter: parent.horizontalCenter
                name: "menu_book"
                size: 44
                color: Style.textSubtle
            }
            Text {
                objectName: "emptyTitle"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: home.emptyTitle
                color: Style.text
                font.pixelSize: Style.textBase
                font.weight: Font.DemiBold
            }
            Text {
                objectName: "emptyDetail"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: home.emptyDetail
                color: Style.textMuted
                font.pixelSize: Style.textSm
            }
        }

        Column {
            objectName: "plans"
            visible: home.plans.count > 0
            width: parent.width
            spacing: 16
            Item {
                width: parent.width
                height: Math.max(plansHeading.implicitHeight, allPlans.implicitHeight)
                Heading {
                    id: plansHeading
                    anchors.verticalCenter: parent.verticalCenter
                    level: 2
                    text: "Planes devocionales"
                }
                LinkButton {
                    id: allPlans
                    objectName: "allPlans"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Ver todos"
                    onClicked: page.router.navigate("/devotionals/plans")
                }
            }
            ListView {
                id: strip
                objectName: "planStrip"
                width: parent.width
                // Room for the lift under the pointer and the focus ring.
                height: contentItem.childrenRect.height + 8
                orientation: ListView.Horizontal
                spacing: 16
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                keyNavigationEnabled: false
                model: home.plans
                delegate: PlanStripCard {
                    y: 4
                    onClicked: page.router.navigate(link)
                }
            }
        }
    }
}
