import QtQuick
import Marevo.Controls
import Marevo.Shell
import Marevo.Worship

// The organization's service lists, each a card leading to its running order.
Page {
    id: page
    objectName: "serviceListsPage"
    implicitHeight: column.implicitHeight
    readonly property string orgId: page.router.params.orgId || ""

    PlanningListController {
        id: lists
        objectName: "serviceLists"
        kind: "services"
        organizationId: page.orgId
    }

    Column {
        id: column
        width: Math.min(parent.width, 64 * Style.rem)
        spacing: 16

        Item {
            width: parent.width
            implicitHeight: Math.max(title.implicitHeight, create.implicitHeight)
            Heading { id: title; text: "Servicios"; anchors.verticalCenter: parent.verticalCenter }
            Button {
                id: create
                objectName: "createService"
                anchors.right: parent.right
                visible: lists.canEdit
                iconName: "add"
                text: "Crear servicio"
                onClicked: page.router.navigate("/organizations/" + page.orgId + "/worship/services/new")
            }
        }
        Text {
            visible: lists.loading && lists.rows.count === 0
            text: "Cargando servicios..."
            color: Style.textMuted
            font.pixelSize: Style.textSm
        }
        QueryError {
            objectName: "servicesError"
            visible: !lists.loading && lists.failed
            width: parent.width
            message: "No se pudieron cargar los servicios"
            retry: () => lists.retry()
        }
        PlanningEmptyState {
            objectName: "noServices"
            visible: !lists.loading && !lists.failed && lists.rows.count === 0
            width: parent.width
            iconName: "event_note"
            text: "No hay servicios programados"
            hint: lists.canEdit ? "Crea tu primer servicio para planificar el servicio" : ""
        }
        Repeater {
            model: lists.rows
            delegate: PlanningCard {
                required property string listId
                required property string title
                required property string dateText
                required property string themeName
                required property string notes
                objectName: "service_" + listId
                width: column.width
                heading: title
                line: dateText
                badge: themeName
                summary: notes
                onClicked: page.router.navigate("/organizations/" + page.orgId + "/worship/services/" + listId)
            }
        }
    }
}
