import QtQuick
import Marevo.Controls
import Marevo.Seminary.authoring

// One module of the outline with its lessons.
Card {
    id: card
    required property int index
    required property string rowKey
    required property string title
    required property string description
    required property bool stored
    required property var lessons
    required property CourseEditorController editor
    // Removing a stored row asks first; the page owns the question.
    signal removeRequested(string moduleKey, string lessonKey, bool stored)
    signal linkActivated(string link)

    objectName: "module:" + rowKey
    implicitHeight: body.implicitHeight

    CardHeader {
        id: body

        Item {
            width: parent.width
            height: removeModule.height
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "Modulo " + (card.index + 1)
                color: Style.headline
                font.pixelSize: Style.textBase
                font.weight: Font.DemiBold
            }
            Button {
                id: removeModule
                objectName: "removeModule"
                anchors.right: parent.right
                variant: Button.Ghost
                size: Button.Small
                iconName: "delete"
                text: "Eliminar"
                disabled: card.editor.saving
                Accessible.name: "Eliminar modulo " + (card.index + 1)
                onClicked: card.removeRequested(card.rowKey, "", card.stored)
            }
        }
        Input {
            objectName: "moduleTitle"
            width: parent.width
            label: "Titulo del modulo"
            markedRequired: true
            text: card.title
            disabled: card.editor.saving
            onEdited: card.editor.setModuleTitle(card.rowKey, field.text)
        }
        Input {
            objectName: "moduleDescription"
            width: parent.width
            label: "Descripcion"
            text: card.description
            disabled: card.editor.saving
            onEdited: card.editor.setModuleDescription(card.rowKey, field.text)
        }
        Item {
            width: parent.width
            height: addLesson.height
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "Lecciones"
                color: Style.text
                font.pixelSize: Style.textSm
                font.weight: Font.DemiBold
            }
            Button {
                id: addLesson
                objectName: "addLesson"
                anchors.right: parent.right
                variant: Button.Secondary
                size: Button.Small
                iconName: "add"
                text: "Agregar leccion"
                disabled: card.editor.saving
                onClicked: card.editor.addLesson(card.rowKey)
            }
        }
        Repeater {
            model: card.lessons
            LessonEditor {
                width: parent.width
                editor: card.editor
                onRemoveRequested: card.removeRequested(card.rowKey, rowKey, stored)
                onLinkActivated: link => card.linkActivated(link)
            }
        }
    }
}
