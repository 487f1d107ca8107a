import QtQuick
import QtQuick.Templates as T
import QtQuick.Controls.Basic as C
import Marevo.Controls
import Marevo.Client
import Marevo.Shell

// The navigation sidebar: brand, organization switcher, entries, user block, collapse toggle.
Rectangle {
    id: sidebar
    property Router router
    readonly property bool collapsed: SidebarContext.isCollapsed
    // Open sections by label; a section opens by itself when navigation makes it active.
    property var openSections: ({})
    width: collapsed ? 64 : 256
    color: Style.surface
    Behavior on width { NumberAnimation { duration: Style.animationFast } }

    Rectangle { anchors.right: parent.right; width: 1; height: parent.height; color: Style.border }

    Query {
        id: staffQuery
        key: ["staff-me"]
        path: "/api/admin/me"
        enabled: AuthContext.isAuthenticated
    }
    NavigationModel {
        id: navigation
        path: sidebar.router ? sidebar.router.path : ""
        isStaff: staffQuery.data ? staffQuery.data.isStaff === true : false
        staffRole: staffQuery.data && staffQuery.data.role ? staffQuery.data.role : ""
        areas: staffQuery.data && staffQuery.data.areas ? staffQuery.data.areas : []
        onEntriesChanged: sidebar.openActiveSections()
    }
    function openActiveSections() {
        const next = Object.assign({}, openSections)
        for (const label of navigation.activeSections)
            next[label] = true
        openSections = next
    }
    function toggleSection(label) {
        const next = Object.assign({}, openSections)
        next[label] = !next[label]
        openSections = next
    }
    function go(target) { if (sidebar.router) sidebar.router.navigate(target) }

    Column {
        id: top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.margins: 12
        y: 16
        spacing: 12

        T.AbstractButton {
            objectName: "brand"
            width: parent.width
            height: 36
            text: sidebar.collapsed ? "M" : "Marevo"
            Accessible.role: Accessible.Link
            Accessible.name: "Marevo"
            onClicked: sidebar.go("/dashboard")
            contentItem: Text {
                text: parent.text
                horizontalAlignment: sidebar.collapsed ? Text.AlignHCenter : Text.AlignLeft
                leftPadding: sidebar.collapsed ? 0 : 8
                verticalAlignment: Text.AlignVCenter
                font.pixelSize: Style.text2xl
                font.weight: Font.Bold
                color: Style.headline
            }
            background: null
        }

        OrganizationSwitcher {
            width: parent.width
            collapsed: sidebar.collapsed
            visible: OrganizationContext.organizations.length > 0
        }
    }

    Flickable {
        id: entriesArea
        anchors.top: top.bottom
        anchors.topMargin: 12
        anchors.bottom: bottom.top
        anchors.bottomMargin: 8
        anchors.left: parent.left
        anchors.right: parent.right
        contentHeight: entryColumn.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: entryColumn
            objectName: "navigation"
            x: 12
            width: entriesArea.width - 24
            spacing: 2
            Accessible.role: Accessible.List
            Accessible.name: "Principal"

            Repeater {
                model: navigation
                delegate: Column {
                    id: entry
                    required property string kind
                    required property string label
                    required property string icon
                    required property string target
                    required property string badge
                    required property bool active
                    required property var childEntries
                    readonly property bool isSection: kind === "section"
                    readonly property bool open: isSection && sidebar.openSections[label] === true
                    width: entryColumn.width
                    spacing: 2

                    NavItem {
                        id: head
                        objectName: "nav:" + entry.label
                        text: entry.label
                        iconName: entry.icon
                        badge: entry.badge
                        active: entry.active
                        collapsed: sidebar.collapsed
                        chevron: entry.isSection
                        open: entry.open
                        onClicked: {
                            if (!entry.isSection)
                                sidebar.go(entry.target)
                            else if (sidebar.collapsed)
                                sectionFlyout.open()
                            else
                                sidebar.toggleSection(entry.label)
                        }
                        HoverHandler {
                            enabled: entry.isSection && sidebar.collapsed
                            onHoveredChanged: if (hovered) sectionFlyout.open()
                        }
                        NavFlyout {
                            id: sectionFlyout
                            title: entry.label
                            Repeater {
                                model: entry.isSection ? entry.childEntries : []
                                delegate: NavItem {
                                    required property var modelData
                                    width: 208
                                    text: modelData.label
                                    iconName: modelData.icon
                                    active: modelData.active
                                    onClicked: { sectionFlyout.close(); sidebar.go(modelData.target) }
                                }
                            }
                        }
                    }
                    Repeater {
                        model: entry.open && !sidebar.collapsed ? entry.childEntries : []
                        delegate: NavItem {
                            required property var modelData
                            objectName: "nav:" + entry.label + "/" + modelData.label
                            width: entry.width
                            nested: true
                            text: modelData.label
                            iconName: modelData.icon
                            active: modelData.active
                            onClicked: sidebar.go(modelData.target)
                        }
                    }
                }
            }
        }
    }

    Column {
        id: bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 12
        spacing: 8

        UserBlock {
            width: parent.width
            collapsed: sidebar.collapsed
            visible: AuthContext.isAuthenticated
            onProfile: sidebar.go("/profile")
        }
        NavItem {
            objectName: "collapseToggle"
            text: sidebar.collapsed ? "Expandir sidebar" : "Colapsar sidebar"
            iconName: sidebar.collapsed ? "last_page" : "first_page"
            collapsed: sidebar.collapsed
            onClicked: SidebarContext.toggleCollapse()
        }
    }
}
