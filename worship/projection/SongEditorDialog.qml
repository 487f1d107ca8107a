import QtQuick
import QtQuick.Controls.Basic as C
import QtQuick.Templates as T
import Marevo.Controls
import Marevo.Worship

// Creating or editing a song without leaving the projection: the form, its slides as the
// congregation will see them, and a style panel for the preview only (nothing of the style is
// saved). The owner opens it with `show(songId)` ("" for a new song) and closes it on `closed`
// and `saved`.
Item {
    id: dialog
    property bool open: false
    property alias organizationId: form.organizationId
    signal closed()
    signal saved(string songId)

    function show(songId) {
        form.start(songId)
        previewTheme.refresh()
        dialog.open = true
    }

    onOpenChanged: open ? popup.open() : popup.close()

    SongFormEditor {
        id: form
        objectName: "songDialogForm"
        keepsNotes: false
        onSaved: id => dialog.saved(id)
    }
    DialogTheme {
        id: previewTheme
        objectName: "songDialogTheme"
        organizationId: form.organizationId
    }

    T.Popup {
        id: popup
        objectName: "songEditorDialog"
        parent: T.Overlay.overlay
        modal: true
        dim: true
        focus: true
        closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutside
        // Escape or a press on the backdrop asks the owner; if it keeps the dialog, it comes back.
        onClosed: {
            if (!dialog.open)
                return
            dialog.closed()
            if (dialog.open)
                open()
        }
        onOpened: titleField.field.forceActiveFocus(Qt.PopupFocusReason)
        anchors.centerIn: parent
        width: Math.min((parent ? parent.width : 1280) * 0.95, 1280)
        height: (parent ? parent.height : 800) * 0.92
        padding: 0
        property bool panelOpen: true
        T.Overlay.modal: Rectangle { color: Style.backdrop }
        background: Rectangle {
            radius: Style.radiusLg
            color: Style.surface
            border.color: Style.border
        }

        contentItem: Item {
            Accessible.role: Accessible.Dialog
            Accessible.name: form.editing ? "Editar canto" : "Crear canto"

            // Header: the title, the preview's theme and style, close.
            Item {
                id: top
                width: parent.width
                height: 64
                Text {
                    anchors.left: parent.left
                    anchors.leftMargin: 24
                    anchors.verticalCenter: parent.verticalCenter
                    text: form.editing ? "Editar canto" : "Crear canto"
                    color: Style.text
                    font.pixelSize: Style.textXl
                    font.weight: Font.DemiBold
                }
                Row {
                    anchors.right: parent.right
                    anchors.rightMargin: 16
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 8
                    ThemeGridPicker {
                        objectName: "dialogThemeChooser"
                        anchors.verticalCenter: parent.verticalCenter
                        themes: previewTheme.themes
                        selectedId: previewTheme.selectedId
                        onChosen: id => previewTheme.choose(id)
                    }
                    IconButton {
                        objectName: "dialogTogglePanel"
                        anchors.verticalCenter: parent.verticalCenter
                        iconName: "tune"
                        text: "Configuracion de estilo"
                        iconColor: popup.panelOpen ? Style.accent : Style.text
                        onClicked: popup.panelOpen = !popup.panelOpen
                    }
                    IconButton {
                        objectName: "dialogClose"
                        anchors.verticalCenter: parent.verticalCenter
                        iconName: "close"
                        text: "Cerrar"
                        onClicked: dialog.closed()
                    }
                }
                Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: Style.border }
            }

            // Body: form, preview, style panel.
            Item {
                id: middle
                anchors.top: top.bottom
                anchors.bottom: bottom.top
                width: parent.width

                Flickable {
                    id: formPane
                    width: Math.round((middle.width - (stylePane.visible ? stylePane.width : 0)) * 0.45)
                    height: parent.height
                    contentHeight: fields.implicitHeight + 48
                    clip: true
                    boundsBehavior: Flickable.StopAtBounds
                    C.ScrollBar.vertical: C.ScrollBar { }
                    Column {
                        id: fields
                        x: 24
                        y: 24
                        width: formPane.width - 48
                        spacing: 14
                        Text {
                            objectName: "dialogLoading"
                            visible: form.loading
                            text: "Cargando..."
                            color: Style.textMuted
                            font.pixelSize: Style.textSm
                        }
                        Alert {
                            objectName: "dialogError"
                            visible: form.errorText !== ""
                            width: parent.width
                            variant: Alert.Error
                            text: form.errorText
                        }
                        Input {
                            id: titleField
                            objectName: "dialogTitle"
                            width: parent.width
                            label: "Titulo"
                            placeholderText: "Nombre del canto"
                            text: form.title
                            error: form.titleError
                            onEdited: form.title = text
                        }
                        Input {
                            objectName: "dialogAuthor"
                            width: parent.width
                            label: "Autor"
                            placeholderText: "Compositor"
                            text: form.author
                            onEdited: form.author = text
                        }
                        SelectField {
                            width: parent.width
                            label: "Categoria"
                            options: form.categories
                            value: form.category
                            onActivated: value => form.category = value
                        }
                        Row {
                            width: parent.width
                            spacing: 12
                            Input {
                                width: (parent.width - 12) / 2
                                label: "Tonalidad"
                                placeholderText: "Ej: C, Am"
                                text: form.musicalKey
                                onEdited: form.musicalKey = text
                            }
                            Input {
                                width: (parent.width - 12) / 2
                                label: "Tempo (BPM)"
                                placeholderText: "120"
                                text: form.tempo
                                field.validator: IntValidator { bottom: 0; top: 999 }
                                field.inputMethodHints: Qt.ImhDigitsOnly
                                onEdited: form.tempo = text
                            }
                        }
                        Text { text: "Letra"; color: Style.text; font.pixelSize: Style.textSm; font.weight: Font.Medium }
                        Rectangle {
                            width: parent.width
                            height: lyricMetrics.height * 16 + 24
                            radius: Style.radius
                            color: Style.surface
                            border.width: lyricsField.activeFocus ? 2 : 1
                            border.color: lyricsField.activeFocus ? Style.focusRing : Style.borderStrong
                            FontMetrics { id: lyricMetrics; font: lyricsField.font }
                            Flickable {
                                anchors.fill: parent
                                clip: true
                                boundsBehavior: Flickable.StopAtBounds
                                T.TextArea.flickable: T.TextArea {
                                    id: lyricsField
                                    objectName: "dialogLyrics"
                                    padding: 12
                                    text: form.lyrics
                                    textFormat: TextEdit.PlainText
                                    wrapMode: TextEdit.Wrap
                                    color: Style.text
                                    selectionColor: Style.amber300
                                    selectedTextColor: Style.stone900
                                    selectByMouse: true
                                    font.family: Style.monoFamily
                                    font.pixelSize: Style.textSm
                                    Accessible.name: "Letra"
                                    // The preview shows the stanza under the caret.
                                    onTextChanged: {
                                        if (text !== form.lyrics)
                                            form.lyrics = text
                                        form.caretAt(cursorPosition)
                                    }
                                    onCursorPositionChanged: form.caretAt(cursorPosition)
                                    Keys.onTabPressed: event => { nextItemInFocusChain(true).forceActiveFocus(); event.accepted = true }
                                    Text {
                                        x: lyricsField.leftPadding
                                        y: lyricsField.topPadding
                                        visible: lyricsField.text === ""
                                        text: "Escribe la letra del canto..."
                                        color: Style.textSubtle
                                        font: lyricsField.font
                                    }
                                }
                            }
                        }
                        Text {
                            text: "Separa los slides con una linea en blanco"
                            color: Style.textMuted
                            font.pixelSize: Style.textXs
                        }
                    }
                }

                // The preview: the chosen stanza as the display draws it, and every stanza.
                Rectangle {
                    id: previewPane
                    anchors.left: formPane.right
                    anchors.right: stylePane.visible ? stylePane.left : parent.right
                    height: parent.height
                    color: Style.surfaceMuted
                    Rectangle { width: 1; height: parent.height; color: Style.border }

                    Text {
                        objectName: "previewEmpty"
                        visible: form.stanzas.length === 0
                        anchors.centerIn: parent
                        width: parent.width - 48
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        text: "Escribe la letra para ver la vista previa"
                        color: Style.textMuted
                        font.pixelSize: Style.textSm
                    }
                    Column {
                        visible: form.stanzas.length > 0
                        x: 24
                        y: 24
                        width: parent.width - 48
                        spacing: 12
                        Rectangle {
                            id: previewBox
                            width: parent.width
                            height: width * 9 / 16
                            radius: Style.radiusSm
                            color: ProjectionPalette.black
                            border.width: 1
                            border.color: Style.borderStrong
                            clip: true
                            DisplayRenderer {
                                objectName: "dialogPreview"
                                width: previewBox.width * 5
                                height: previewBox.height * 5
                                scale: 0.2
                                transformOrigin: Item.TopLeft
                                slide: form.previewSlides[form.selectedStanza] || null
                                theme: previewTheme.config
                            }
                        }
                        Text {
                            objectName: "previewCaption"
                            text: "Slide " + (form.selectedStanza + 1) + " de " + form.stanzas.length
                            color: Style.textMuted
                            font.pixelSize: Style.textXs
                        }
                        Flow {
                            width: parent.width
                            spacing: 8
                            Repeater {
                                model: form.previewSlides
                                SlideThumbnail {
                                    required property int index
                                    required property var modelData
                                    width: 96
                                    height: 54
                                    slide: modelData
                                    number: index + 1
                                    current: form.selectedStanza === index
                                    theme: previewTheme.config
                                    onActivated: form.selectedStanza = index
                                }
                            }
                        }
                    }
                }

                Rectangle {
                    id: stylePane
                    visible: popup.panelOpen
                    anchors.right: parent.right
                    width: 256
                    height: parent.height
                    color: Style.surface
                    Rectangle { width: 1; height: parent.height; color: Style.border }
                    ProjectionSettingsPanel {
                        objectName: "dialogStylePanel"
                        anchors.fill: parent
                        anchors.leftMargin: 1
                        config: previewTheme.config
                        organizationId: form.organizationId
                        onConfigEdited: config => previewTheme.edit(config)
                    }
                }
            }

            // Footer
            Item {
                id: bottom
                anchors.bottom: parent.bottom
                width: parent.width
                height: 68
                Rectangle { width: parent.width; height: 1; color: Style.border }
                Row {
                    anchors.right: parent.right
                    anchors.rightMargin: 24
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 8
                    Button {
                        objectName: "dialogCancel"
                        variant: Button.Secondary
                        text: "Cancelar"
                        onClicked: dialog.closed()
                    }
                    Button {
                        objectName: "dialogSave"
                        text: form.saving ? "Guardando..." : (form.editing ? "Guardar cambios" : "Crear canto")
                        disabled: !form.canSave || form.loading
                        onClicked: form.save()
                    }
                }
            }
        }
    }
}
