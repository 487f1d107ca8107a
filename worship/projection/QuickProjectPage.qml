import QtQuick
import QtQuick.Controls.Basic as C
import QtQuick.Templates as T
import Marevo.Controls
import Marevo.Shell
import Marevo.Worship

// Finding a song or a passage and projecting it at once; also the organization's song list,
// with create, edit and delete in dialogs (the service decides who may).
Page {
    id: page
    objectName: "quickProjectPage"
    readonly property string orgId: page.router.params.orgId || ""

    QuickProjectController {
        id: screen
        objectName: "quickProject"
        organizationId: page.orgId
    }
    ProjectionKeyRouter {
        objectName: "projectionKeys"
        screen: screen
        resultList: results
    }

    Rectangle {
        anchors.fill: parent
        color: Style.background
    }

    // Header: where this is, what is loaded, and the projection tools.
    Rectangle {
        id: header
        width: parent.width
        height: 60
        color: Style.surface
        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: Style.border }
        Row {
            anchors.left: parent.left
            anchors.leftMargin: 16
            anchors.right: tools.left
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
            LinkButton {
                objectName: "toDashboard"
                anchors.verticalCenter: parent.verticalCenter
                text: "Marevo"
                fontSize: Style.textBase
                onClicked: page.router.navigate("/dashboard")
            }
            Text { anchors.verticalCenter: parent.verticalCenter; text: "/"; color: Style.textSubtle; font.pixelSize: Style.textBase }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "Multimedia"
                color: Style.text
                font.pixelSize: Style.textBase
                font.weight: Font.DemiBold
            }
            Text {
                visible: screen.headerLabel !== ""
                anchors.verticalCenter: parent.verticalCenter
                text: "-"
                color: Style.textSubtle
                font.pixelSize: Style.textBase
            }
            Text {
                objectName: "loadedLabel"
                visible: screen.headerLabel !== ""
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, Math.max(0, header.width - tools.width - 260))
                elide: Text.ElideRight
                text: screen.headerLabel
                color: Style.textMuted
                font.pixelSize: Style.textBase
            }
        }
        Row {
            id: tools
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
            ThemeGridPicker {
                objectName: "themeChooser"
                anchors.verticalCenter: parent.verticalCenter
                themes: screen.themes
                selectedId: screen.selectedThemeId
                onChosen: id => screen.chooseTheme(id)
            }
            IconButton {
                objectName: "togglePanel"
                anchors.verticalCenter: parent.verticalCenter
                iconName: "tune"
                text: "Configuracion de estilo"
                iconColor: screen.panelOpen ? Style.accent : Style.text
                onClicked: screen.panelOpen = !screen.panelOpen
            }
            Button {
                objectName: "openScreen"
                anchors.verticalCenter: parent.verticalCenter
                iconName: "cast"
                text: "Abrir pantalla"
                onClicked: picker.open = true
            }
            Button {
                objectName: "openStage"
                anchors.verticalCenter: parent.verticalCenter
                variant: Button.Secondary
                iconName: "queue_music"
                text: "Escenario"
                onClicked: screen.openStage()
                C.ToolTip.visible: hovered
                C.ToolTip.text: "Monitor de musicos con acordes"
                C.ToolTip.delay: 300
            }
        }
    }

    Alert {
        id: problems
        objectName: "windowError"
        anchors.top: header.bottom
        anchors.topMargin: visible ? 12 : 0
        x: 16
        width: parent.width - 32
        visible: screen.windowError !== ""
        height: visible ? implicitHeight : 0
        variant: Alert.Error
        text: screen.windowError
    }

    Item {
        id: body
        anchors.top: problems.bottom
        anchors.bottom: parent.bottom
        width: parent.width

        // Left: songs or the Bible.
        Rectangle {
            id: left
            width: screen.tab === "bible" ? Math.round(body.width / 2) : 320
            height: parent.height
            color: Style.surface
            Rectangle { anchors.right: parent.right; width: 1; height: parent.height; color: Style.border }

            Row {
                id: tabs
                x: 12
                y: 4
                spacing: 4
                Accessible.role: Accessible.PageTabList
                Tab { objectName: "songsTab"; text: "Cantos"; checked: screen.tab === "songs"; onClicked: screen.tab = "songs" }
                Tab { objectName: "bibleTab"; text: "Biblia"; checked: screen.tab === "bible"; onClicked: screen.tab = "bible" }
            }
            Rectangle { anchors.top: tabs.bottom; width: parent.width - 1; height: 1; color: Style.border }

            // Songs
            Item {
                anchors.top: tabs.bottom
                anchors.topMargin: 1
                anchors.bottom: parent.bottom
                width: parent.width - 1
                visible: screen.tab === "songs"

                Column {
                    id: filters
                    x: 12
                    y: 12
                    width: parent.width - 24
                    spacing: 8
                    Input {
                        objectName: "songSearch"
                        width: parent.width
                        iconName: "search"
                        placeholderText: "Buscar cantos..."
                        text: screen.search.text
                        onEdited: screen.search.text = text
                        field.Accessible.name: "Buscar cantos"
                        Keys.onDownPressed: event => {
                            if (results.count > 0) {
                                results.forceActiveFocus(Qt.TabFocusReason)
                                event.accepted = true
                            }
                        }
                    }
                    Row {
                        width: parent.width
                        spacing: 8
                        SelectField {
                            objectName: "categoryFilter"
                            width: parent.width - create.width - 8
                            options: screen.categoryOptions
                            value: screen.search.category
                            onActivated: value => screen.search.category = value
                        }
                        Button {
                            id: create
                            objectName: "createSong"
                            anchors.bottom: parent.bottom
                            iconName: "add"
                            text: "Crear"
                            onClicked: songDialog.show("")
                        }
                    }
                }

                Text {
                    objectName: "searching"
                    visible: screen.search.searching && results.count === 0
                    anchors.top: filters.bottom
                    anchors.topMargin: 16
                    x: 16
                    text: "Buscando..."
                    color: Style.textMuted
                    font.pixelSize: Style.textSm
                }
                Text {
                    objectName: "noSongs"
                    visible: !screen.search.searching && results.count === 0
                    anchors.top: filters.bottom
                    anchors.topMargin: 16
                    x: 16
                    text: "No se encontraron cantos"
                    color: Style.textMuted
                    font.pixelSize: Style.textSm
                }

                ListView {
                    id: results
                    objectName: "songResults"
                    anchors.top: filters.bottom
                    anchors.topMargin: 12
                    anchors.bottom: parent.bottom
                    x: 8
                    width: parent.width - 16
                    clip: true
                    spacing: 2
                    boundsBehavior: Flickable.StopAtBounds
                    model: screen.search.results
                    currentIndex: screen.highlightedIndex
                    activeFocusOnTab: true
                    highlightFollowsCurrentItem: false
                    keyNavigationEnabled: false
                    Accessible.role: Accessible.List
                    Accessible.name: "Cantos"
                    C.ScrollBar.vertical: C.ScrollBar { }
                    // Focusing the list highlights a row, so Enter has something to project.
                    onActiveFocusChanged: if (activeFocus && screen.highlightedIndex < 0) screen.highlightedIndex = 0
                    onCurrentIndexChanged: if (currentIndex >= 0) positionViewAtIndex(currentIndex, ListView.Contain)

                    delegate: Rectangle {
                        id: row
                        required property int index
                        required property string songId
                        required property string title
                        required property string author
                        required property string categoryLabel
                        readonly property bool highlighted: index === screen.highlightedIndex
                        readonly property bool loaded: songId === screen.loadedSongId
                        objectName: "songRow" + index
                        width: ListView.view.width
                        height: 60
                        radius: Style.radiusSm
                        color: row.loaded ? Style.amberFill : (area.containsMouse || row.highlighted ? Style.ghostFillHover : Style.transparent)
                        border.width: row.highlighted && results.activeFocus ? 2 : 0
                        border.color: Style.focusRing
                        Accessible.role: Accessible.ListItem
                        Accessible.name: row.title + (row.author !== "" ? ", " + row.author : "")
                        Accessible.selected: row.highlighted

                        MouseArea {
                            id: area
                            anchors.fill: parent
                            hoverEnabled: true
                            cursorShape: Qt.PointingHandCursor
                            onClicked: {
                                screen.highlightedIndex = row.index
                                screen.showSong(row.songId)
                            }
                            onDoubleClicked: screen.projectSong(row.songId)
                        }
                        Column {
                            x: 10
                            anchors.verticalCenter: parent.verticalCenter
                            width: parent.width - 20 - (actions.visible ? actions.width + 8 : 0)
                            spacing: 4
                            Text {
                                width: parent.width
                                text: row.title
                                elide: Text.ElideRight
                                color: Style.text
                                font.pixelSize: Style.textSm
                                font.weight: Font.DemiBold
                            }
                            Row {
                                visible: row.author !== "" || row.categoryLabel !== ""
                                width: parent.width
                                spacing: 6
                                Text {
                                    width: Math.min(implicitWidth, parent.width - (badge.visible ? badge.width + 6 : 0))
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: row.author
                                    elide: Text.ElideRight
                                    color: Style.textMuted
                                    font.pixelSize: Style.textXs
                                }
                                Badge {
                                    id: badge
                                    visible: row.categoryLabel !== ""
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: row.categoryLabel
                                }
                            }
                        }
                        Row {
                            id: actions
                            anchors.right: parent.right
                            anchors.rightMargin: 4
                            anchors.verticalCenter: parent.verticalCenter
                            visible: area.containsMouse || editButton.hovered || deleteButton.hovered || editButton.activeFocus || deleteButton.activeFocus
                            IconButton {
                                id: editButton
                                objectName: "editSong"
                                width: 28
                                height: 28
                                iconSize: 16
                                iconName: "edit"
                                text: "Editar"
                                Accessible.name: "Editar canto"
                                onClicked: songDialog.show(row.songId)
                            }
                            IconButton {
                                id: deleteButton
                                objectName: "deleteSong"
                                width: 28
                                height: 28
                                iconSize: 16
                                iconName: "delete"
                                danger: true
                                text: "Eliminar"
                                Accessible.name: "Eliminar canto"
                                onClicked: {
                                    deleteDialog.songId = row.songId
                                    deleteDialog.songTitle = row.title
                                    deleteDialog.open = true
                                }
                            }
                        }
                    }
                }
            }

            // The Bible
            Item {
                anchors.top: tabs.bottom
                anchors.topMargin: 1
                anchors.bottom: parent.bottom
                width: parent.width - 1
                visible: screen.tab === "bible"
                BibleProjectionPicker {
                    objectName: "biblePicker"
                    anchors.fill: parent
                    onChosen: (bookId, chapter, first, last) => screen.projectPassage(bookId, chapter, first, last)
                }
                Rectangle {
                    visible: screen.passageLoading
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    anchors.margins: 12
                    width: loadingText.implicitWidth + 24
                    height: 32
                    radius: Style.radiusPill
                    color: Style.primaryFill
                    Text {
                        id: loadingText
                        anchors.centerIn: parent
                        text: "Cargando..."
                        color: Style.primaryText
                        font.pixelSize: Style.textXs
                    }
                }
            }
        }

        // Middle: the live picture, the controls and every slide.
        Item {
            id: middle
            anchors.left: left.right
            anchors.right: panel.visible ? panel.left : parent.right
            height: parent.height

            Column {
                objectName: "emptyProjection"
                visible: screen.context.totalSlides === 0
                anchors.centerIn: parent
                width: Math.min(parent.width - 48, 420)
                spacing: 10
                Icon {
                    anchors.horizontalCenter: parent.horizontalCenter
                    name: "slideshow"
                    size: 56
                    color: Style.textSubtle
                }
                Text {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: "Selecciona un canto o pasaje biblico para proyectar"
                    color: Style.text
                    font.pixelSize: Style.textBase
                    font.weight: Font.Medium
                }
                Text {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: "Usa el panel izquierdo para buscar contenido"
                    color: Style.textMuted
                    font.pixelSize: Style.textSm
                }
            }

            Flickable {
                id: centreFlick
                visible: screen.context.totalSlides > 0
                anchors.fill: parent
                contentHeight: centre.implicitHeight + 48
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                C.ScrollBar.vertical: C.ScrollBar { }
                Column {
                    id: centre
                    x: 24
                    y: 24
                    width: centreFlick.width - 48
                    spacing: 16
                    ProjectionSlidePreview {
                        objectName: "slidePreview"
                        width: Math.min(parent.width, Math.max(320, (middle.height - 300) * 16 / 9))
                        anchors.horizontalCenter: parent.horizontalCenter
                        context: screen.context
                        logoUrl: screen.logoUrl
                    }
                    ProjectionControls {
                        anchors.horizontalCenter: parent.horizontalCenter
                        context: screen.context
                    }
                    ListView {
                        id: strip
                        objectName: "thumbnails"
                        width: parent.width
                        height: 72 + 24
                        orientation: ListView.Horizontal
                        spacing: 8
                        clip: true
                        boundsBehavior: Flickable.StopAtBounds
                        currentIndex: screen.context.currentSlideIndex
                        onCurrentIndexChanged: positionViewAtIndex(currentIndex, ListView.Contain)
                        C.ScrollBar.horizontal: C.ScrollBar { }
                        model: ProjectionSlideList { context: screen.context }
                        delegate: SlideThumbnail {
                            required property int index
                            width: 128
                            height: 72
                            theme: screen.context.theme === undefined ? null : screen.context.theme
                            logoUrl: screen.logoUrl
                            onActivated: screen.context.goToSlide(index)
                        }
                    }
                    Text {
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        text: "Flechas: navegar | Espacio: siguiente | Escape: pantalla en negro | Enter: proyectar | Doble clic: proyectar"
                        color: Style.textSubtle
                        font.pixelSize: Style.textXs
                    }
                }
            }
        }

        Rectangle {
            id: panel
            visible: screen.panelOpen
            anchors.right: parent.right
            width: 320
            height: parent.height
            color: Style.surface
            Rectangle { width: 1; height: parent.height; color: Style.border }
            ProjectionSettingsPanel {
                objectName: "stylePanel"
                anchors.fill: parent
                anchors.leftMargin: 1
                config: screen.themeConfig
                organizationId: page.orgId
                onConfigEdited: config => screen.editTheme(config)
            }
        }
    }

    ScreenPickerDialog {
        id: picker
        onProjected: screen.projected()
    }
    SongEditorDialog {
        id: songDialog
        organizationId: page.orgId
        onSaved: id => {
            songDialog.open = false
            screen.songSaved(id)
        }
    }
    SongDeleteDialog {
        id: deleteDialog
        organizationId: page.orgId
        onClosed: deleteDialog.open = false
        onDeleted: id => {
            deleteDialog.open = false
            screen.songDeleted(id)
        }
    }
}
