import QtQuick
import QtQuick.Templates as T
import Marevo.Controls
import Marevo.Bible

// Writes the one annotation of a verse: at most 5,000 characters, with a counter that warns near
// the end. The text area takes the focus when the editor opens.
Rectangle {
    id: editor
    objectName: "annotationEditor"
    property int verse: 0
    property string initialText: ""
    property bool saving: false
    signal save(string text)
    signal cancel()

    implicitHeight: column.implicitHeight + 32
    radius: Style.radius
    color: Style.surface
    border.width: 1
    border.color: Style.border

    AnnotationDraft { id: draft }
    Component.onCompleted: {
        draft.offer(initialText)
        area.text = draft.text
        area.forceActiveFocus()
    }

    Column {
        id: column
        x: 16
        y: 16
        width: parent.width - 32
        spacing: 10

        Text {
            text: "Anotación para versículo " + editor.verse
            font.pixelSize: Style.textBase
            font.weight: Font.DemiBold
            color: Style.text
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }

        Rectangle {
            width: parent.width
            height: 120
            radius: Style.radiusSm
            color: Style.surfaceMuted
            border.width: area.activeFocus ? 2 : 1
            border.color: area.activeFocus ? Style.focusRing : Style.border
            Flickable {
                id: flick
                anchors.fill: parent
                anchors.margins: 8
                clip: true
                T.TextArea.flickable: T.TextArea {
                    id: area
                    objectName: "annotationText"
                    enabled: !editor.saving
                    wrapMode: TextEdit.Wrap
                    placeholderText: "Escribe tu anotación..."
                    placeholderTextColor: Style.textSubtle
                    color: Style.text
                    selectionColor: Style.accent
                    font.pixelSize: Style.textSm
                    Accessible.name: "Anotación para versículo " + editor.verse
                    Keys.onEscapePressed: if (!editor.saving) editor.cancel()
                    // An edit past the limit is undone whole.
                    onTextChanged: {
                        if (!draft.offer(text)) {
                            const position = Math.min(cursorPosition, draft.text.length)
                            text = draft.text
                            cursorPosition = Math.max(0, position - 1)
                        }
                    }
                }
            }
        }

        Text {
            objectName: "annotationCounter"
            text: draft.remaining + " caracteres restantes"
            font.pixelSize: Style.textXs
            color: draft.warning ? Style.warningBar : Style.textMuted
        }

        Item {
            width: parent.width
            height: buttons.height
            Row {
                id: buttons
                anchors.right: parent.right
                spacing: 8
                Button {
                    objectName: "cancelAnnotation"
                    size: Button.Small
                    variant: Button.Ghost
                    text: "Cancelar"
                    disabled: editor.saving
                    onClicked: editor.cancel()
                }
                Button {
                    objectName: "saveAnnotation"
                    size: Button.Small
                    text: editor.saving ? "Guardando..." : "Guardar"
                    disabled: draft.blank || editor.saving
                    onClicked: editor.save(draft.text)
                }
            }
        }
    }
}
