// Projection of the scene's shapes into view space.
#pragma once

// Brings the view-space copies of every shape up to date.
void TransferAllShape();
