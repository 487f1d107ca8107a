import QtQuick
import QtQuick.Templates as T
import Marevo.Controls
import Marevo.Shell
import Marevo.Worship

// Creating or editing a song: the form beside its slide preview (below it on narrow windows).
Page {
    id: page
    objectName: "songEditorPage"
    implicitHeight: column.implicitHeight
    readonly property string orgId: page.router.params.orgId || ""
    readonly property string songId: page.router.params.songId || ""

    SongFormEditor {
        id: form
        objectName: "songForm"
        organizationId: page.orgId
        songId: page.songId
        onSaved: id => page.router.navigate("/organizations/" + page.orgId + "/worship/songs/" + id)
    }

    Column {
        id: column
        width: parent.width
        spacing: 16

        LinkButton {
            objectName: "back"
            text: "Volver"
            onClicked: page.router.navigate(form.editing ? "/organizations/" + page.orgId + "/worship/songs/" + page.songId
                                                         : "/organizations/" + page.orgId + "/worship")
        }
        Heading { text: form.editing ? "Editar canto" : "Crear canto" }
        Text {
            visible: form.loading
            text: "Cargando..."
            color: Style.textMuted
            font.pixelSize: Style.textSm
        }
        Alert {
            objectName: "songFormError"
            visible: form.errorText !== ""
            width: Math.min(parent.width, 60 * Style.rem)
            variant: Alert.Error
            text: form.errorText
        }

        // Hidden by opacity while loading, so the form keeps its layout when the song arrives.
        Flow {
            opacity: form.loading ? 0 : 1
            enabled: !form.loading
            width: parent.width
            spacing: 24
            readonly property bool wide: width >= 900
            readonly property real formWidth: wide ? (width - spacing) * 0.55 : width

            Card {
                width: parent.formWidth
                implicitHeight: fields.implicitHeight
                CardHeader {
                    id: fields
                    Input {
                        objectName: "songTitle"
                        width: parent.width
                        label: "Titulo"
                        placeholderText: "Nombre del canto"
                        text: form.title
                        error: form.titleError
                        onEdited: form.title = text
                    }
                    Input {
                        width: parent.width
                        label: "Autor"
                        placeholderText: "Autor o compositor"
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
                            placeholderText: "Ej: C, Am, G"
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
                            id: lyricsFlick
                            anchors.fill: parent
                            clip: true
                            boundsBehavior: Flickable.StopAtBounds
                            T.TextArea.flickable: T.TextArea {
                                id: lyricsField
                                objectName: "songLyrics"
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
                                onTextChanged: if (text !== form.lyrics) form.lyrics = text
                                Keys.onTabPressed: event => { nextItemInFocusChain(true).forceActiveFocus(); event.accepted = true }
                                Text {
                                    x: lyricsField.leftPadding
                                    y: lyricsField.topPadding
                                    visible: lyricsField.text === ""
                                    text: "Cantad al Señor un cántico nuevo,\nsu gloria anunciad a toda nación;\n\nAlabad su nombre, naciones y pueblos,\npues grande es su amor y su salvación."
                                    color: Style.textSubtle
                                    font: lyricsField.font
                                }
                            }
                        }
                    }
                    Text {
                        text: "Separa los slides con una linea en blanco (doble enter)"
                        color: Style.textMuted
                        font.pixelSize: Style.textXs
                    }
                    Button {
                        objectName: "saveSong"
                        text: form.editing ? "Guardar cambios" : "Crear canto"
                        loading: form.saving
                        disabled: !form.canSave
                        onClicked: form.save()
                    }
                }
            }

            // The slides the lyrics make: one card per stanza.
            Column {
                width: parent.wide ? parent.width - parent.formWidth - parent.spacing : parent.width
                spacing: 12
                Text { text: "Vista previa de slides"; color: Style.text; font.pixelSize: Style.textBase; font.weight: Font.DemiBold }
                Text {
                    visible: form.stanzas.length === 0
                    text: "Escribe la letra para ver los slides"
                    color: Style.textMuted
                    font.pixelSize: Style.textSm
                }
                Grid {
                    id: slides
                    width: parent.width
                    columns: 2
                    spacing: 12
                    Repeater {
                        model: form.stanzas
                        T.AbstractButton {
                            id: slide
                            required property string modelData
                            required property int index
                            width: (slides.width - slides.spacing) / 2
                            height: width * 9 / 16
                            focusPolicy: Qt.StrongFocus
                            Accessible.role: Accessible.Button
                            Accessible.name: "Slide " + (index + 1)
                            onClicked: form.selectedStanza = index
                            Keys.onSpacePressed: clicked()
                            background: Rectangle {
                                radius: Style.radius
                                color: "#1a1a2e"
                                border.width: form.selectedStanza === slide.index ? 3 : (slide.activeFocus ? 2 : 0)
                                border.color: form.selectedStanza === slide.index ? Style.accent : Style.focusRing
                            }
                            contentItem: Item {
                                Text {
                                    anchors.centerIn: parent
                                    width: parent.width - 24
                                    text: slide.modelData
                                    textFormat: Text.PlainText
                                    horizontalAlignment: Text.AlignHCenter
                                    wrapMode: Text.Wrap
                                    maximumLineCount: 4
                                    elide: Text.ElideRight
                                    color: "white"
                                    font.pixelSize: Style.textXs
                                    font.weight: Font.DemiBold
                                }
                                Text {
                                    x: 8; y: 6
                                    text: slide.index + 1
                                    color: "#9ca3af"
                                    font.pixelSize: Style.textXs
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
