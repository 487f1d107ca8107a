import QtQuick
import Marevo.Controls
import Marevo.Shell
import Marevo.Worship

// The organization's playlists: the musicians' sets, each a card leading to its songs.
Page {
    id: page
    objectName: "playlistsPage"
    implicitHeight: column.implicitHeight
    readonly property string orgId: page.router.params.orgId || ""

    PlanningListController {
        id: lists
        objectName: "playlists"
        kind: "playlists"
        organizationId: page.orgId
    }

    Column {
        id: column
        width: Math.min(parent.width, 64 * Style.rem)
        spacing: 16

        Item {
            width: parent.width
            implicitHeight: Math.max(titles.implicitHeight, create.implicitHeight)
            Column {
                id: titles
                spacing: 4
                Heading { text: "Playlists" }
                Text { text: "Sets de cantos para el servicio dominical"; color: Style.textMuted; font.pixelSize: Style.textSm }
            }
            Button {
                id: create
                objectName: "createPlaylist"
                anchors.right: parent.right
                visible: lists.canEdit
                iconName: "add"
                text: "Nueva playlist"
                onClicked: page.router.navigate("/organizations/" + page.orgId + "/worship/playlists/new")
            }
        }
        Text {
            visible: lists.loading && lists.rows.count === 0
            text: "Cargando playlists..."
            color: Style.textMuted
            font.pixelSize: Style.textSm
        }
        QueryError {
            objectName: "playlistsError"
            visible: !lists.loading && lists.failed
            width: parent.width
            message: "No se pudieron cargar las playlists"
            retry: () => lists.retry()
        }
        PlanningEmptyState {
            objectName: "noPlaylists"
            visible: !lists.loading && !lists.failed && lists.rows.count === 0
            width: parent.width
            iconName: "library_music"
            text: "No hay playlists todavía"
            hint: lists.canEdit ? "Crea tu primera playlist para armar el set de cantos del domingo" : ""
        }
        Repeater {
            model: lists.rows
            delegate: PlanningCard {
                required property string playlistId
                required property string title
                required property string dateText
                required property string countText
                required property string description
                objectName: "playlist_" + playlistId
                width: column.width
                heading: title
                line: dateText
                pill: countText
                summary: description
                onClicked: page.router.navigate("/organizations/" + page.orgId + "/worship/playlists/" + playlistId)
            }
        }
    }
}
