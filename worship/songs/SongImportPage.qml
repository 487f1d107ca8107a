import QtQuick
import QtQuick.Templates as T
import Marevo.Controls
import Marevo.Host
import Marevo.Shell
import Marevo.Worship

// Importing songs: pasted text into one song, or a file with one or many, analysed first.
Page {
    id: page
    objectName: "songImportPage"
    implicitHeight: column.implicitHeight
    readonly property string orgId: page.router.params.orgId || ""
    property int tab: 0

    SongImportController {
        id: importer
        objectName: "songImport"
        organizationId: page.orgId
        onImported: id => page.router.navigate("/organizations/" + page.orgId + "/worship/songs/" + id)
    }

    Column {
        id: column
        width: parent.width
        spacing: 16

        LinkButton {
            objectName: "backToSongs"
            text: "Volver a canciones"
            onClicked: page.router.navigate("/organizations/" + page.orgId + "/worship")
        }
        Heading { text: "Importar cantos" }

        Row {
            spacing: 4
            Accessible.role: Accessible.PageTabList
            Tab { objectName: "tab:paste"; text: "Pegar texto"; checked: page.tab === 0; onClicked: page.tab = 0 }
            Tab { objectName: "tab:file"; text: "Importar desde archivo"; checked: page.tab === 1; onClicked: page.tab = 1 }
        }

        // ---- pasted text
        Flow {
            visible: page.tab === 0
            width: parent.width
            spacing: 24
            readonly property bool wide: width >= 900
            readonly property real formWidth: wide ? (width - spacing) * 0.55 : width

            Card {
                width: parent.formWidth
                implicitHeight: pasteForm.implicitHeight
                CardHeader {
                    id: pasteForm
                    Alert {
                        objectName: "pasteError"
                        visible: importer.pasteError !== ""
                        width: parent.width
                        variant: Alert.Error
                        text: importer.pasteError
                    }
                    Input {
                        objectName: "importTitle"
                        width: parent.width
                        label: "Titulo"
                        placeholderText: "Nombre del canto"
                        text: importer.title
                        onEdited: importer.title = text
                    }
                    Input {
                        width: parent.width
                        label: "Autor"
                        placeholderText: "Autor o compositor"
                        text: importer.author
                        onEdited: importer.author = text
                    }
                    SelectField {
                        width: parent.width
                        label: "Categoria"
                        options: importer.categories
                        value: importer.category
                        onActivated: value => importer.category = value
                    }
                    Text { text: "Letra (texto plano)"; color: Style.text; font.pixelSize: Style.textSm; font.weight: Font.Medium }
                    Rectangle {
                        width: parent.width
                        height: rawMetrics.height * 16 + 24
                        radius: Style.radius
                        color: Style.surface
                        border.width: rawField.activeFocus ? 2 : 1
                        border.color: rawField.activeFocus ? Style.focusRing : Style.borderStrong
                        FontMetrics { id: rawMetrics; font: rawField.font }
                        Flickable {
                            id: rawFlick
                            anchors.fill: parent
                            clip: true
                            boundsBehavior: Flickable.StopAtBounds
                            T.TextArea.flickable: T.TextArea {
                                id: rawField
                                objectName: "importText"
                                padding: 12
                                wrapMode: TextEdit.Wrap
                                color: Style.text
                                selectionColor: Style.amber300
                                selectedTextColor: Style.stone900
                                selectByMouse: true
                                font.family: Style.monoFamily
                                font.pixelSize: Style.textSm
                                Accessible.name: "Letra (texto plano)"
                                onTextChanged: importer.rawText = text
                                Keys.onTabPressed: event => { nextItemInFocusChain(true).forceActiveFocus(); event.accepted = true }
                                Text {
                                    x: rawField.leftPadding
                                    y: rawField.topPadding
                                    visible: rawField.text === ""
                                    text: "Verso 1:\nCantad al Señor un cántico nuevo,\nsu gloria anunciad a toda nación;\n\nCoro:\nAlabad su nombre, naciones y pueblos,\npues grande es su amor y su salvación."
                                    color: Style.textSubtle
                                    font: rawField.font
                                }
                            }
                        }
                    }
                    Text {
                        width: parent.width
                        wrapMode: Text.Wrap
                        text: "Usa etiquetas como \"Verso 1:\", \"Coro:\", \"Puente:\" para separar las secciones"
                        color: Style.textMuted
                        font.pixelSize: Style.textXs
                    }
                    Button {
                        objectName: "importSong"
                        iconName: "upload"
                        text: "Importar canto"
                        loading: importer.pasting
                        onClicked: importer.importText()
                    }
                }
            }
            Column {
                width: parent.wide ? parent.width - parent.formWidth - parent.spacing : parent.width
                spacing: 12
                Text { text: "Vista previa"; color: Style.text; font.pixelSize: Style.textBase; font.weight: Font.DemiBold }
                Text {
                    visible: importer.sections.length === 0
                    text: "Escribe la letra para ver la vista previa"
                    color: Style.textMuted
                    font.pixelSize: Style.textSm
                }
                Repeater {
                    model: importer.sections
                    Card {
                        required property var modelData
                        width: parent.width
                        implicitHeight: chip.implicitHeight
                        CardHeader {
                            id: chip
                            Badge { text: modelData.label; tone: "amber" }
                            Text {
                                width: parent.width
                                text: modelData.text
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                color: Style.text
                                font.pixelSize: Style.textSm
                            }
                        }
                    }
                }
            }
        }

        // ---- file
        Column {
            visible: page.tab === 1
            width: Math.min(parent.width, 52 * Style.rem)
            spacing: 16

            Text {
                width: parent.width
                wrapMode: Text.Wrap
                text: "Sube un archivo con uno o varios cantos. Se admiten OpenLyrics (.xml de Holyrics u OpenLP), ChordPro (.cho, .crd, .pro), texto plano (.txt) y la base de datos de EasyWorship (.db, .sqlite). Tamano maximo 25 MB."
                color: Style.textMuted
                font.pixelSize: Style.textSm
            }
            FileDropZone {
                id: dropZone
                objectName: "dropZone"
                width: parent.width
                height: 160
                enabled: importer.fileState !== "importing"
                chooserTitle: "Importar cantos"
                nameFilters: ["Cantos (*.xml *.cho *.crd *.pro *.txt *.db *.sqlite)"]
                Accessible.name: "Arrastra un archivo aqui o haz clic para seleccionarlo"
                onDropped: urls => importer.chooseFiles(urls)
                onChosen: file => importer.chooseFiles([file])
                contentItem: Column {
                    spacing: 6
                    topPadding: 28
                    Icon { anchors.horizontalCenter: parent.horizontalCenter; name: "upload_file"; size: 32; color: Style.accent }
                    Text {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: importer.fileName !== "" ? importer.fileName : "Arrastra un archivo aqui o haz clic para seleccionarlo"
                        color: Style.text
                        font.pixelSize: Style.textSm
                        font.weight: Font.Medium
                    }
                    Text {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: "Formatos: .xml, .cho, .crd, .pro, .txt, .db, .sqlite"
                        color: Style.textMuted
                        font.pixelSize: Style.textXs
                    }
                }
            }
            Row {
                spacing: 6
                Text { text: "Vienes de EasyWorship o Holyrics?"; color: Style.textMuted; font.pixelSize: Style.textSm; anchors.verticalCenter: parent.verticalCenter }
                LinkButton {
                    objectName: "migrationGuide"
                    text: "Mira la guia de migracion"
                    onClicked: ExternalLinks.open(importer.guideUrl)
                }
            }

            Alert {
                objectName: "analysing"
                visible: importer.fileState === "analysing"
                width: parent.width
                variant: Alert.Info
                title: "Analizando archivo"
                text: "Estamos leyendo el archivo y detectando los cantos."
            }
            Alert {
                objectName: "fileError"
                visible: importer.fileError !== ""
                width: parent.width
                variant: Alert.Error
                title: "No se pudo importar"
                text: importer.fileError
            }
            Alert {
                objectName: "importResult"
                visible: importer.resultLine !== ""
                width: parent.width
                variant: Alert.Success
                title: "Importacion completada"
                text: importer.resultLine
            }

            Card {
                objectName: "filePreview"
                visible: importer.hasPreview && (importer.fileState === "previewing" || importer.fileState === "importing")
                width: parent.width
                implicitHeight: previewBody.implicitHeight
                CardHeader {
                    id: previewBody
                    Text { text: "Vista previa"; color: Style.text; font.pixelSize: Style.textBase; font.weight: Font.DemiBold }
                    Text { objectName: "detectedLine"; text: importer.detectedLine; color: Style.textMuted; font.pixelSize: Style.textSm }
                    Text {
                        visible: importer.previewSongs.length === 0
                        text: "No se detectaron cantos en el archivo."
                        color: Style.textMuted
                        font.pixelSize: Style.textSm
                    }
                    Repeater {
                        model: importer.previewSongs
                        Item {
                            required property var modelData
                            width: parent.width
                            implicitHeight: 48
                            Column {
                                anchors.verticalCenter: parent.verticalCenter
                                spacing: 2
                                Text { text: modelData.title; color: Style.text; font.pixelSize: Style.textSm; font.weight: Font.DemiBold }
                                Text {
                                    text: (modelData.author !== "" ? modelData.author + " · " : "") + modelData.sections
                                    color: Style.textMuted
                                    font.pixelSize: Style.textXs
                                }
                            }
                            Badge { visible: modelData.hasChords; anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter; text: "Con acordes"; tone: "amber" }
                        }
                    }
                    Row {
                        visible: importer.previewSongs.length > 0
                        spacing: 8
                        Button {
                            objectName: "cancelFile"
                            variant: Button.Secondary
                            text: "Cancelar"
                            disabled: importer.fileState === "importing"
                            onClicked: importer.cancelFile()
                        }
                        Button {
                            objectName: "importFile"
                            text: importer.importButtonText
                            loading: importer.fileState === "importing"
                            onClicked: importer.importFile()
                        }
                    }
                }
            }
        }
    }
}
