import QtQuick
import Marevo.Controls

// A text field bound to one field of a form backend: typing writes the backend's property `name`,
// the backend's message for that field shows as the error, and editing clears it (the backend's
// `edited(name)`). While the backend sends, the field is disabled.
Input {
    id: root
    required property QtObject form
    required property string name
    text: form[name] !== undefined ? form[name] : ""
    error: form.errors && form.errors[name] ? form.errors[name] : ""
    disabled: form.isSubmitting === true || form.isSaving === true
    onEdited: {
        form[name] = field.text
        if (typeof form.edited === "function")
            form.edited(name)
    }
}
