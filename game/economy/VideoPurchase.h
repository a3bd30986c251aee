#pragma once
// Whether the unlock and upgrade buttons offer a purchase of `price` for a video now: a video
// is loaded, the cooldown since the last purchase by video is over, and the price is within what
// production earns in the services' unlockVideoCover seconds: a video saves a short wait, the
// dear things are bought with coins. The buttons ask every frame: nothing here records or
// allocates.
bool VideoOffersPurchase(float price);
