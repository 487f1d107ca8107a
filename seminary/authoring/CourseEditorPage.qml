import QtQuick
import QtQuick.Templates as T
import Marevo.Controls
import Marevo.Shell
import Marevo.Seminary.authoring

// Creating a course (no slug in the address) or editing one: the course's fields, its modules and
// their lessons, saved together. The outline is a list view, so a long course opens at once.
Page {
    id: page
    objectName: "courseEditorPage"
    fillsMainArea: true
    readonly property string orgId: page.router.params.orgId || ""
    readonly property string courseSlug: page.router.params.courseSlug || ""
    readonly property real contentWidth: Math.min(outlineView.width - 48 - 16, 64 * Style.rem)
    readonly property real contentX: Math.max(24, (outlineView.width - 16 - contentWidth) / 2)

    CourseEditorController {
        id: form
        objectName: "courseEditor"
        organizationId: page.orgId
        courseSlug: page.courseSlug
        onSaved: link => page.router.navigate(link)
    }

    ConfirmModal {
        id: confirm
        objectName: "removeConfirm"
        property string moduleKey
        property string lessonKey
        question: lessonKey !== "" ? "¿Eliminar esta lección? Se borrará al guardar el curso."
                                   : "¿Eliminar este módulo y sus lecciones? Se borrarán al guardar el curso."
        onAccepted: lessonKey !== "" ? form.removeLesson(lessonKey) : form.removeModule(moduleKey)
    }

    // A row that exists on the service is deleted by the next save, which takes its progress and
    // quizzes with it: ask first. A row never saved just goes.
    function askRemoval(moduleKey, lessonKey, stored) {
        if (!stored) {
            lessonKey !== "" ? form.removeLesson(lessonKey) : form.removeModule(moduleKey)
            return
        }
        confirm.moduleKey = moduleKey
        confirm.lessonKey = lessonKey
        confirm.open = true
    }

    ListView {
        id: outlineView
        objectName: "outlineView"
        anchors.fill: parent
        clip: true
        spacing: 16
        boundsBehavior: Flickable.StopAtBounds
        highlightFollowsCurrentItem: false
        model: form.outline
        // The header grows when a loaded course replaces the loading card, and the view would keep
        // its first module where it was: a view at its top stays at its top.
        property real shownOrigin: originY
        onOriginYChanged: {
            if (contentY === shownOrigin)
                contentY = originY
            shownOrigin = originY
        }
        T.ScrollBar.vertical: T.ScrollBar {
            id: scrollBar
            width: 8
            policy: T.ScrollBar.AsNeeded
            contentItem: Rectangle { radius: 4; color: Style.borderStrong; opacity: scrollBar.active ? 1 : 0.5 }
        }

        header: Item {
            width: outlineView.width
            implicitHeight: headerColumn.implicitHeight + 24 + 16
            Column {
                id: headerColumn
                x: page.contentX
                y: 24
                width: page.contentWidth
                spacing: 16

                Heading { text: form.editing ? "Editar curso" : "Nuevo curso" }
                Text {
                    objectName: "loading"
                    visible: form.loading
                    text: "Cargando..."
                    color: Style.textMuted
                    font.pixelSize: Style.textSm
                }
                Alert {
                    objectName: "editorError"
                    visible: form.errorText !== ""
                    width: parent.width
                    variant: Alert.Error
                    text: form.errorText
                }
                Card {
                    objectName: "courseInfo"
                    visible: !form.loading
                    width: parent.width
                    implicitHeight: info.implicitHeight
                    CardHeader {
                        id: info
                        Text { text: "Informacion del curso"; color: Style.headline; font.pixelSize: Style.textLg; font.weight: Font.DemiBold }
                        Input {
                            objectName: "courseTitle"
                            width: parent.width
                            label: "Titulo"
                            markedRequired: true
                            placeholderText: "Introduccion a la teologia"
                            text: form.title
                            disabled: form.saving
                            onEdited: form.title = field.text
                        }
                        Input {
                            objectName: "courseSlug"
                            width: parent.width
                            label: "Slug (URL)"
                            placeholderText: "introduccion-teologia"
                            text: form.slug
                            disabled: form.slugLocked || form.saving
                            onEdited: form.slug = field.text
                        }
                        TextArea {
                            objectName: "courseDescription"
                            width: parent.width
                            label: "Descripcion"
                            rows: 3
                            placeholderText: "Descripcion del curso"
                            text: form.description
                            disabled: form.saving
                            onEdited: text => form.description = text
                        }
                        ChoiceRow {
                            objectName: "courseStatus"
                            label: "Estado"
                            options: form.statusOptions
                            value: form.status
                            disabled: form.saving
                            onActivated: value => form.status = value
                        }
                    }
                }
                Item {
                    visible: !form.loading
                    width: parent.width
                    height: addModule.height
                    Heading {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Modulos"
                        level: 2
                    }
                    Button {
                        id: addModule
                        objectName: "addModule"
                        anchors.right: parent.right
                        variant: Button.Secondary
                        iconName: "add"
                        text: "Agregar modulo"
                        disabled: form.saving
                        onClicked: {
                            form.addModule()
                            outlineView.positionViewAtEnd()
                        }
                    }
                }
            }
        }

        delegate: ModuleCard {
            x: page.contentX
            width: page.contentWidth
            editor: form
            onRemoveRequested: (moduleKey, lessonKey, stored) => page.askRemoval(moduleKey, lessonKey, stored)
            onLinkActivated: link => page.router.navigate(link)
        }

        footer: Item {
            width: outlineView.width
            implicitHeight: footerRow.height + 16 + 32
            Row {
                id: footerRow
                visible: !form.loading
                x: page.contentX + page.contentWidth - width
                y: 16
                spacing: 8
                Button {
                    objectName: "cancelEditor"
                    variant: Button.Secondary
                    text: "Cancelar"
                    onClicked: page.router.navigate(form.catalogueLink())
                }
                Button {
                    objectName: "saveCourse"
                    text: form.editing ? "Guardar cambios" : "Crear curso"
                    loading: form.saving
                    disabled: !form.canSave
                    onClicked: form.save()
                }
            }
        }
    }
}
