import QtQuick
import Marevo.Controls
import Marevo.Worship

// Book, chapter and verses of a passage, over a `BibleReferenceChoice` that keeps the rules.
Column {
    id: picker
    required property BibleReferenceChoice choice
    spacing: 12
    Component.onCompleted: choice.loadBooks()

    SelectField {
        objectName: "pickerBook"
        width: parent.width
        label: "Libro"
        options: [{ value: "", label: "Seleccionar" }].concat(picker.choice.books.map(b => ({ value: b.id, label: b.name })))
        value: picker.choice.bookId
        onActivated: value => picker.choice.setBook(value)
    }
    Row {
        width: parent.width
        spacing: 12
        Input {
            id: chapterField
            objectName: "pickerChapter"
            width: (parent.width - 24) / 3
            label: "Capitulo"
            text: picker.choice.chapter
            field.validator: IntValidator { bottom: 0 }
            field.inputMethodHints: Qt.ImhDigitsOnly
            field.onEditingFinished: { picker.choice.setChapter(field.text); field.text = picker.choice.chapter }
        }
        Input {
            id: firstField
            objectName: "pickerVerseStart"
            width: (parent.width - 24) / 3
            label: "Versiculo"
            text: picker.choice.verseStart
            field.validator: IntValidator { bottom: 0 }
            field.inputMethodHints: Qt.ImhDigitsOnly
            field.onEditingFinished: { picker.choice.setVerseStart(field.text); field.text = picker.choice.verseStart }
        }
        Input {
            id: lastField
            objectName: "pickerVerseEnd"
            width: (parent.width - 24) / 3
            label: "-"
            Accessible.name: "Hasta el versiculo"
            text: picker.choice.verseEnd
            field.validator: IntValidator { bottom: 0 }
            field.inputMethodHints: Qt.ImhDigitsOnly
            field.onEditingFinished: { picker.choice.setVerseEnd(field.text); field.text = picker.choice.verseEnd }
        }
    }
}
