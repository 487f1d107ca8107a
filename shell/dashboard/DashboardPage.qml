import QtQuick
import Marevo.Controls
import Marevo.Shell

// The start screen after sign-in: greeting, counters, verse of the day, today's devotional, quick
// links, and with a current organization the enrolled courses and the user's organizations.
Page {
    id: page
    objectName: "dashboardPage"
    implicitHeight: content.implicitHeight

    DashboardController { id: dashboard; objectName: "dashboardController" }

    // Cards pair up side by side from this width of the content column.
    readonly property bool wide: content.width >= 720
    readonly property real gap: 24

    function open(link) {
        if (link !== "")
            page.router.navigate(link)
    }

    Column {
        id: content
        width: Math.min(page.width, 64 * Style.rem)
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: page.gap

        Column {
            width: parent.width
            spacing: 4
            Heading {
                objectName: "greeting"
                width: parent.width
                level: 1
                text: dashboard.greeting + ", " + dashboard.firstName
            }
            Text {
                objectName: "currentOrganizationName"
                visible: text !== ""
                width: parent.width
                text: dashboard.organizationName
                color: Style.textMuted
                font.pixelSize: Style.textBase
                elide: Text.ElideRight
            }
        }

        Row {
            width: parent.width
            spacing: page.gap
            DashboardCounter {
                objectName: "collectionsCounter"
                width: (parent.width - page.gap) / 2
                iconName: "collections_bookmark"
                loading: dashboard.collectionsLoading
                count: dashboard.collectionsCount
                label: "colecciones"
            }
            DashboardCounter {
                objectName: "coursesCounter"
                width: (parent.width - page.gap) / 2
                iconName: "school"
                loading: dashboard.coursesLoading
                count: dashboard.coursesCount
                label: "cursos inscritos"
            }
        }

        Card {
            objectName: "joinCard"
            visible: dashboard.showJoinCard
            width: parent.width
            variant: Card.Accent
            CardHeader {
                Text {
                    width: parent.width
                    text: "Aún no perteneces a ninguna organización"
                    color: Style.white
                    font.pixelSize: Style.textLg
                    font.weight: Font.DemiBold
                    wrapMode: Text.Wrap
                }
                Button {
                    variant: Button.Secondary
                    size: Button.Small
                    text: "Explorar organizaciones"
                    Accessible.role: Accessible.Link
                    onClicked: page.open("/organizations")
                }
            }
        }

        Grid {
            id: readings
            width: parent.width
            // The verse takes the whole row on a day without a devotional.
            readonly property bool paired: page.wide && devotionalCard.visible
            columns: paired ? 2 : 1
            columnSpacing: page.gap
            rowSpacing: page.gap
            readonly property real cell: paired ? (width - page.gap) / 2 : width
            // Side by side, both cards take the taller one's height.
            readonly property real rowHeight: Math.max(verseCard.implicitHeight, devotionalCard.implicitHeight)
            VerseOfTheDayCard {
                id: verseCard
                width: parent.cell
                height: readings.paired ? readings.rowHeight : implicitHeight
                controller: dashboard
                onOpened: link => page.open(link)
            }
            TodayDevotionalCard {
                id: devotionalCard
                width: parent.cell
                height: readings.paired ? readings.rowHeight : implicitHeight
                visible: dashboard.devotionalLoading || dashboard.hasDevotional
                controller: dashboard
                onOpened: link => page.open(link)
            }
        }

        Grid {
            id: tiles
            objectName: "quickLinks"
            width: parent.width
            // One row of as many tiles as there are on wide windows.
            columns: page.wide ? Math.max(1, dashboard.quickLinks.count) : 3
            columnSpacing: 12
            rowSpacing: 12
            Accessible.role: Accessible.List
            Accessible.name: "Accesos rápidos"
            Repeater {
                model: dashboard.quickLinks
                QuickLinkTile {
                    width: (tiles.width - (tiles.columns - 1) * tiles.columnSpacing) / tiles.columns
                    objectName: "quickLink:" + model.label
                    text: model.label
                    iconName: model.icon
                    onClicked: page.open(model.link)
                }
            }
        }

        Grid {
            id: lists
            visible: dashboard.hasOrganization
            width: parent.width
            columns: page.wide ? 2 : 1
            columnSpacing: page.gap
            rowSpacing: page.gap
            readonly property real cell: page.wide ? (width - page.gap) / 2 : width
            readonly property real rowHeight: Math.max(coursesCard.implicitHeight, organizationsCard.implicitHeight)
            MyCoursesCard {
                id: coursesCard
                width: parent.cell
                height: page.wide ? lists.rowHeight : implicitHeight
                controller: dashboard
                onOpened: link => page.open(link)
            }
            MyOrganizationsCard {
                id: organizationsCard
                width: parent.cell
                height: page.wide ? lists.rowHeight : implicitHeight
                controller: dashboard
                onOpened: link => page.open(link)
            }
        }
    }
}
