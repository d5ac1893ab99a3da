// The picture's texts, in German like every text of the program.
#include "PictureText.h"

// Without a frame the other two flags are ignored; otherwise each picks its own wording, giving
// four possible pairs of texts.
PictureText pictureText(bool drawn, bool turning, bool seeThrough)
{
    if (!drawn)
        return {"Kein Bild",
                "Das Prisma wird nicht gezeigt, weil die Fensterfarbe einer seiner Zeichenfarben gleicht."};
    PictureText text;
    // Starts from a std::string because two character pointers cannot be added; turning in the
    // solid view gives "Drehendes Prisma in Flächenansicht".
    text.name = std::string(turning ? "Drehendes" : "Stehendes") + " Prisma in "
        + (seeThrough ? "Kantenansicht" : "Flächenansicht");
    // Both view texts begin with the space that separates them from the motion sentence.
    text.description = std::string("Ein quadratisches Prisma ")
        + (turning ? "dreht sich um seine senkrechte Achse." : "steht still.")
        + (seeThrough ? " Es ist durchsichtig: Alle zwölf Kanten sind zu sehen, keine Fläche ist gefüllt."
                      : " Seine Seitenflächen sind farbig, die Deckfläche ist magentafarben; verdeckte Kanten "
                        "sind nicht zu sehen.");
    return text;
}
