// Accessible names for combo boxes. Qt names a combo box on Linux by its
// current text and leaves the label to a relation; our combo boxes carry
// their label's text as their name, as every other control does.
#pragma once

namespace frontend {

// Installs the interface for combo boxes; without a name of their own they
// are named by their buddy label, as other widgets are.
void InstallAccessibleComboBoxes();

}  // namespace frontend
