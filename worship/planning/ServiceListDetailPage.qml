import QtQuick
import Marevo.Controls
import Marevo.Shell
import Marevo.Worship

// One service: its day, theme, notes and running order, projection, and what the role allows.
Page {
    id: page
    objectName: "serviceListDetailPage"
    implicitHeight: column.implicitHeight
    readonly property string orgId: page.router.params.orgId || ""
    readonly property string base: "/organizations/" + orgId + "/worship/services"

    PlanningDetailController {
        id: detail
        objectName: "serviceDetail"
        kind: "services"
        organizationId: page.orgId
        recordId: page.router.params.serviceListId || ""
        onDuplicated: id => page.router.navigate(page.base + "/" + id)
        onDeleted: page.router.navigate(page.base)
        onProjectOpened: page.router.navigate(page.base + "/" + detail.recordId + "/project")
    }

    ConfirmModal {
        id: confirm
        objectName: "confirmDeleteService"
        question: "Esta seguro de eliminar este servicio?"
        onAccepted: detail.remove()
    }

    Column {
        id: column
        width: Math.min(parent.width, 64 * Style.rem)
        spacing: 16

        LinkButton { objectName: "backToServices"; text: "Volver a servicios"; onClicked: page.router.navigate(page.base) }
        Text {
            visible: detail.loading && detail.title === ""
            text: "Cargando servicio..."
            color: Style.textMuted
            font.pixelSize: Style.textSm
        }
        Alert {
            objectName: "serviceNotFound"
            visible: !detail.loading && detail.notFound
            width: parent.width
            variant: Alert.Error
            text: "Servicio no encontrado"
        }

        Column {
            visible: !detail.notFound && detail.title !== ""
            width: parent.width
            spacing: 16

            Item {
                width: parent.width
                implicitHeight: Math.max(heading.implicitHeight, actions.implicitHeight)
                Column {
                    id: heading
                    anchors.left: parent.left
                    anchors.right: actions.left
                    anchors.rightMargin: 16
                    spacing: 6
                    Heading { objectName: "serviceTitle"; width: parent.width; text: detail.title; wrapMode: Text.Wrap }
                    Row {
                        spacing: 6
                        Icon { name: "event_note"; size: 16; color: Style.textMuted; anchors.verticalCenter: parent.verticalCenter }
                        Text { objectName: "serviceDate"; text: detail.dateText; color: Style.textMuted; font.pixelSize: Style.textSm }
                    }
                    Badge { visible: detail.themeName !== ""; text: "Tema: " + detail.themeName; tone: "amber" }
                }
                Row {
                    id: actions
                    anchors.right: parent.right
                    spacing: 8
                    Button {
                        objectName: "projectService"
                        variant: Button.Accent
                        iconName: "cast"
                        text: "Proyectar"
                        onClicked: detail.project()
                    }
                    Button {
                        objectName: "editService"
                        visible: detail.canEdit
                        variant: Button.Secondary
                        iconName: "edit"
                        text: "Editar"
                        onClicked: page.router.navigate(page.base + "/" + detail.recordId + "/edit")
                    }
                    Button {
                        objectName: "duplicateService"
                        visible: detail.canEdit
                        variant: Button.Secondary
                        iconName: "content_copy"
                        text: "Duplicar"
                        loading: detail.duplicating
                        onClicked: detail.duplicate()
                    }
                    Button {
                        objectName: "deleteService"
                        visible: detail.canDelete
                        variant: Button.Danger
                        iconName: "delete"
                        text: "Eliminar"
                        loading: detail.deleting
                        onClicked: confirm.open = true
                    }
                }
            }

            Alert {
                objectName: "projectBlocked"
                visible: detail.projectError !== ""
                width: parent.width
                variant: Alert.Error
                text: detail.projectError
            }
            Card {
                visible: detail.notes !== ""
                width: parent.width
                implicitHeight: notesBody.implicitHeight
                CardHeader {
                    id: notesBody
                    Text { text: "Notas"; color: Style.text; font.pixelSize: Style.textBase; font.weight: Font.DemiBold }
                    Text {
                        width: parent.width
                        text: detail.notes
                        wrapMode: Text.Wrap
                        color: Style.textMuted
                        font.pixelSize: Style.textSm
                    }
                }
            }

            Heading { level: 2; text: "Programa (" + detail.items.count + " elementos)" }
            Text {
                visible: detail.items.count === 0
                text: "No hay elementos en este servicio"
                color: Style.textMuted
                font.pixelSize: Style.textSm
            }
            Column {
                width: parent.width
                spacing: 8
                Repeater {
                    model: detail.items
                    delegate: ServiceItemCard { width: column.width }
                }
            }
        }
    }
}
