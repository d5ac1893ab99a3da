// The floor-canvas page: the same pixels put on a bare canvas in an animation frame every 20 ms.
const context = document.querySelector('canvas').getContext('2d');
const pixels = new ImageData(141, 146);
pixels.data.fill(200);
setInterval(() => requestAnimationFrame(() => context.putImageData(pixels, 0, 0)), 20);
